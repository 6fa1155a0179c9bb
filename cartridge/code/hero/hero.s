; The hero's frame, his look, and what happens when he is harmed. In this folder IX is always the hero.

.include "game.inc"

.equ START_HOLD, 50		; frames for which he stands still when a level starts
.equ DYING_FRAMES, 130
.equ DYING_PAUSE, 100
.equ SAFE_FRAMES, 120

routine place_hero
	ld hl, LEVEL_STARTS
	call level_word
	ex de, hl
	call show_hero_at
	ld (ix + STATE), HERO_WAITING
	ld a, START_HOLD
	ld (hero_timer), a
	ld hl, LEVEL_MOUNTS
	call level_byte
	ld (hero_mount), a
	ld a, (level_flags)
	bit OPEN_LEFT, a
	jr z, 1f
	res FACES_RIGHT, (ix + HEADING)
1:	jp show_resting_pose

; Makes a hero who stands at the point (E, D) and faces right. Leaves IX on him.
routine show_hero_at
	ld ix, hero
	ld (ix + KIND), KIND_HERO
	ld (ix + POS_X), e
	ld (ix + POS_Y), d
	ld (ix + HEADING), 1 << FACES_RIGHT
	ld (ix + STATE), HERO_IDLE
	ld hl, standing_pose
	jp show_pose

routine update_hero
	ld ix, hero
	ld hl, 0
	ld (scroll_speed_x), hl
	ld (scroll_speed_y), hl
	ld a, l
	ld (fist_box + BOX_HALF_WIDTH), a
	ld a, (shot_slot + KIND)
	or a
	jr nz, 1f
	ld (shot_box + BOX_HALF_WIDTH), a
1:	ld a, (ix + STATE)
	ld hl, hero_states
	rst JUMP_TABLE
	ld a, (ix + STATE)
	cp HERO_DYING
	ret nc
	call count_down_power
	call count_down_safety
	call touch_scenery
	call leave_by_edge
	ld a, (ix + STATE)
	cp HERO_DYING
	ret nc
	call follow_hero
	call follow_scroll
	call place_hero_box
	call place_fist
	jp check_fallen_out

hero_states:
	.word do_nothing, go_on_foot, go_on_foot, go_on_foot, go_on_foot, swim, climb, sail
	.word fly, do_nothing, do_nothing, do_nothing, do_nothing, do_nothing, go_on_foot, float_away
	.word slide_to_room, wait_for_start, skid_to_dive, dive

	fixed 027ED
entry check_fallen_out
	ld a, (hero + PAGE_Y)
	dec a
	jp z, fall_out
entry still_in_view
	ret

	floating
fall_out:
	call can_dive
	jp nz, crash
	jp kill_hero

routine wait_for_start
	call show_resting_pose
	ld hl, hero_timer
	dec (hl)
	ret nz

; Chooses the state that goes with his mount.
routine take_control
	ld a, (hero_mount)
	ld (ix + STATE), HERO_SAILING
	cp MOUNT_BOAT
	ret z
	ld (ix + STATE), HERO_FLYING
	cp MOUNT_SKIFF
	ret z
	ld (ix + STATE), HERO_IN_AIR
	ret

count_down_safety:
	ld hl, hero_safe
	ld a, (hl)
	or a
	ret z
	dec (hl)
	ld a, (hl)
	jp blink

; The box that creatures must touch is smaller than his picture.
place_hero_box:
	ld bc, 14 << 8 | 8
	ld h, 9
	ld a, (hero_top)
	cp TOP_LOW
	jr nz, 1f
	ld b, 17
	ld h, 6
1:	call point_beside
	ld l, d
	ld (hero_box + BOX_Y), hl
	ld d, 4
	ld (hero_box + BOX_X), de
	ret

; Something harmful has touched him. Keeps IX and IY, so that creatures may call it.
routine harm_hero
	ld a, (hero + STATE)
	cp HERO_DYING
	ret nc
	ld a, (hero_safe)
	or a
	ret nz
	ld a, (power)
	cp POWER_POWDER
	ret z
	push ix
	push iy
	ld ix, hero
	call take_blow
	pop iy
	pop ix
	ret

; The guard, the bike and a craft over deep water each save him once.
take_blow:
	cp POWER_GUARD
	jr nz, 1f
	call end_power
	jr survive
1:	ld a, (hero_mount)
	cp MOUNT_BIKE
	jr z, lose_bike
	or a
	jr z, kill_hero

; His craft is lost.
routine wreck
	call can_dive
	jp nz, crash

kill_hero:
	ld (ix + STATE), HERO_DYING
	res HIDDEN, (ix + FLAGS)
	ld a, DYING_FRAMES
	ld (hero_timer), a
	xor a
	ld (power), a
	play_song SONG_LOST
	ret

routine lose_bike
	xor a
	ld (hero_mount), a
	call entity_point
	ld hl, cart_slot
	ld bc, 1 << 8 | KIND_CART
	call spawn
	jr nz, survive
	ld (iy + SPEED_X + 1), -1
	ld (iy + SPEED_Y + 1), -3
survive:
	ld a, SAFE_FRAMES
	ld (hero_safe), a
	play_effect SFX_HIT
	ret

routine float_away
	ld hl, knocked_out_pose
	call show_pose
	ld hl, hero_timer
	dec (hl)
	jr z, 1f
	ld a, (hl)
	cp DYING_PAUSE
	ret nc
	ld de, -0x100
	jp shift_y
1:	ld a, STATE_LOST
	jp leave_play

; Shows him on his mount, or standing.
routine show_resting_pose
	ld a, (hero_mount)
	ld hl, boat_pose
	cp MOUNT_BOAT
	jr z, show_pose
	ld hl, skiff_pose
	cp MOUNT_SKIFF
	jr z, show_pose
	ld hl, bike_pose
	cp MOUNT_BIKE
	jr z, show_pose
	ld hl, standing_pose

; Shows the pose at HL. Each of his layouts is led by the number of its tile set.
routine show_pose
	push hl
	ld de, 4
	add hl, de
	ld a, (hl)
	ld (ix + FRAME_PERIOD), a
	cp (ix + FRAME_TIMER)
	jr nc, 1f
	ld (ix + FRAME_TIMER), a
1:	pop hl
	ld a, (ix + HEADING)
	and 1 << FACES_RIGHT
	rst TABLE_WORD
	dec (ix + FRAME_TIMER)
	jr z, 2f
	call current_picture
	jr 3f
2:	call advance_animation
3:	ld a, (hl)
	ld (hero_tiles_wanted), a
	inc hl
	jp set_layout

table standing_pose
	pose stand, 16
table walking_pose
	pose walk, 6
table jumping_pose
	pose air, 16
boat_pose:
	pose boat, 8
skiff_pose:
	pose skiff, 3
bike_pose:
	pose bike, 5
knocked_out_pose:
	pose out, 8
