; The lord of the castle. He paces, hops at the hero and throws clods; beaten, he leaves the goal behind.

.include "game.inc"

.equ BOSS_HITS, 3
.equ BOSS_POINTS, 0x5000
.equ REELING, SPARE		; frames in which he neither takes nor does harm
.equ REELING_FRAMES, 70
.equ HOP_AT, 60
.equ THROW_AT, 130
.equ ROUND_FRAMES, 170
.equ BOSS_HOP_SPEED, -0x380
.equ CLOD_SPEED, 0x160
.equ CLOD_LIFT, -3
.equ INTERLUDE_FRAMES, 72

routine fight
	ld hl, boss_song_on
	bit 0, (hl)
	jr z, challenge
	ld a, (ix + REELING)
	or a
	jr z, 1f
	dec a
	ld (ix + REELING), a
	call blink
1:	call walk
	ret nc
	inc (ix + TIMER)
	ld a, (ix + TIMER)
	cp HOP_AT
	jr z, hop_at_hero
	cp THROW_AT
	jr z, throw_clod
	sub ROUND_FRAMES
	ret nz
	ld (ix + TIMER), a
	ret

challenge:
	inc (hl)
	call play_level_song
	ld a, MESSAGE_BOSS
	jp ask_for_message

hop_at_hero:
	call face_hero
	ld hl, BOSS_HOP_SPEED
	jp set_speed_y

throw_clod:
	call face_hero
	ld bc, 8
	call point_beside
	ld c, KIND_CLOD
	call throw
	ret nz
	play_effect SFX_SHOT
	ld hl, CLOD_SPEED
	bit FACES_RIGHT, (ix + HEADING)
	call z, negate
	ld (iy + SPEED_X), l
	ld (iy + SPEED_X + 1), h
	ld (iy + SPEED_Y + 1), CLOD_LIFT
	ret

; Hides the entity at IX in four of every eight values of the countdown A; at 0 it shows.
routine blink
	res HIDDEN, (ix + FLAGS)
	and 4
	ret z
	set HIDDEN, (ix + FLAGS)
	ret

routine touch_boss
	ld a, (ix + REELING)
	or a
	ret nz
	jp harm_hero

routine strike_boss
	ld a, (ix + REELING)
	or a
	ret nz
	inc (ix + HITS)
	ld a, (ix + HITS)
	cp BOSS_HITS
	jr z, beaten
	play_effect SFX_HIT
	ld (ix + REELING), REELING_FRAMES
	call face_hero
	jp turn_round

beaten:
	play_effect SFX_BOSS_DOWN
	ld de, BOSS_POINTS
	call add_score
	ld a, STATE_INTERLUDE
	ld (game_state), a
	ret

; Everything stops while he flickers out. His clods go with him, and the goal takes the place of his feet.
routine run_interlude
	ld a, STATE_INTERLUDE
	call enter_state
	ld b, INTERLUDE_FRAMES
1:	push bc
	ld ix, goal_slot
	ld a, b
	call blink
	call build_sprites
	call next_frame
	pop bc
	djnz 1b
	ld ix, thrown_slots
	ld b, THROWN_SLOT_COUNT
	call remove_entities
	ld ix, goal_slot
	call become_puff
	ld (ix + KIND), KIND_GOAL
	ld de, 16 << 8
	call shift_y
	call end_boss_song
	ld a, STATE_PLAY
	jp enter_state

routine end_boss_song
	ld hl, boss_song_on
	bit 0, (hl)
	ret z
	dec (hl)
	jp play_level_song
