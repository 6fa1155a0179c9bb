; Scrolls of a whole screen, with the hero held: from room to room in a castle, and the dive to a level's lower row.

.include "game.inc"

.equ SLIDE_SPEED, 0x400
.equ BOTTOM_EXIT, 170
.equ SKID_SPEED, 0x200
.equ DIVE_END_Y, 12
.equ DIVE_SAFETY, 90
.equ FIRST_DIVE_LIST, 16
.equ WELL_LIST, 6
.equ OWN_LOWER_ROW_END, 3	; last column of the lower rows on this cartridge
.equ OWN_BANKS_END, BANK_BASE + 8

; A slide: its bit of scroll_flags, its frames, the view's speeds and the hero's drift, which takes him just inside.
.macro slide direction, frames, view_x, view_y, drift_x, drift_y
	.byte 1 << \direction, \frames
	.word \view_x, \view_y, \drift_x, \drift_y
.endm

slide_right:
	slide OPEN_RIGHT, 64, -SLIDE_SPEED, 0, 0x60, 0
slide_left:
	slide OPEN_LEFT, 64, SLIDE_SPEED, 0, -0x60, 0
slide_down:
	slide OPEN_DOWN, 48, 0, SLIDE_SPEED, 0, 0x80
slide_up:
	slide OPEN_UP, 48, 0, -SLIDE_SPEED, 0, -0x80

; In a castle, starts the slide to the next room if he has reached an edge that has one beyond it.
routine leave_by_edge
	ld a, (in_rooms)
	or a
	ret z
	ld a, (ix + STATE)
	cp HERO_DYING
	ret nc
	ld a, (hero_blocked)
	ld b, a
	ld a, (screen_column)
	ld hl, last_column
	cp (hl)
	jr nc, 1f
	ld hl, slide_right
	bit BLOCKED_RIGHT_EDGE, b
	jr nz, start_slide
1:	or a
	jr z, 2f
	ld hl, slide_left
	bit BLOCKED_LEFT_EDGE, b
	jr nz, start_slide
2:	ld a, (screen_row)
	or a
	jr z, 3f
	ld hl, slide_up
	bit BLOCKED_TOP_EDGE, b
	jr nz, start_slide
3:	ld hl, row_limit
	cp (hl)
	ret nc
	ld a, (ix + PAGE_Y)
	or a
	ret nz
	ld a, (ix + POS_Y)
	cp BOTTOM_EXIT
	ret c
	call leave_section
	ld hl, slide_down

start_slide:
	ld (slide_plan), hl
	ld a, (scroll_flags)
	or (hl)
	ld (scroll_flags), a
	inc hl
	ld a, (hl)
	inc a
	ld (hero_timer), a
	xor a
	ld (hero_blocked), a
	ld a, (ix + STATE)
	ld (state_before_slide), a
	ld (ix + STATE), HERO_SLIDING
	jp end_boss_song

routine slide_to_room
	ld hl, hero_timer
	dec (hl)
	jr z, end_slide
	ld iy, (slide_plan)
	ld l, (iy + 2)
	ld h, (iy + 3)
	ld (scroll_speed_x), hl
	ld e, (iy + 6)
	ld d, (iy + 7)
	add hl, de
	ex de, hl
	call shift_x
	ld e, (iy + 4)
	ld d, (iy + 5)
	ld (scroll_speed_y), de
	ld l, (iy + 8)
	ld h, (iy + 9)
	or a
	sbc hl, de
	ex de, hl
	jp shift_y

; A jump through the ceiling is given fresh strength, to carry him on to the floor above.
end_slide:
	ld a, 1 << FLAG_VERTICAL
	ld (scroll_flags), a
	call remove_unseen
	ld a, (state_before_slide)
	ld (ix + STATE), a
	cp HERO_SWIMMING
	ret nc
	ld hl, (slide_plan)
	bit OPEN_UP, (hl)
	ret z
	ld hl, JUMP_SPEED
	jp launch_hero

; NZ if a lower row lies under him.
routine can_dive
	ld a, (screen_row)
	ld hl, row_limit
	cp (hl)
	ret z
	ld a, (level_flags)
	and 1 << FLAG_DIVE | 1 << FLAG_WELL
	ret

routine crash
	xor a
	ld (hero_mount), a
	ld (punch_timer), a
	ld (ix + STATE), HERO_CRASHED
	play_effect SFX_SPLASH
	ret

; The view first runs on to a block's edge, so that the blocks below line up with those above.
routine skid_to_dive
	call show_swimming_pose
	ld hl, (scroll_x)
	ld a, h
	and 15
	ld h, a
	or l
	jr z, 1f
	ld de, SKID_SPEED
	call at_most
	call negate
	ld (scroll_speed_x), hl
	ret
1:	ld (ix + STATE), HERO_DIVING
	call leave_section
	ld hl, scroll_flags
	set OPEN_DOWN, (hl)
	ret

routine dive
	call show_swimming_pose
	ld a, (scroll_flags)
	bit OPEN_DOWN, a
	jr z, end_dive
	ld hl, SLIDE_SPEED
	ld (scroll_speed_y), hl
	call entity_point
	ld a, d
	cp DIVE_END_Y
	ret c
	cp -32
	ld de, -SLIDE_SPEED
	jp c, shift_y
	ret

end_dive:
	call remove_unseen
	ld a, DIVE_SAFETY
	ld (hero_safe), a
	ld hl, 0
	call set_speed_x
	jp enter_water

; The flag watcher of a stage. A dive closes the way right; at its end the view stands at the start of a screen.
routine watch_dive
	ld hl, scroll_flags
	bit OPEN_DOWN, (hl)
	jr z, 1f
	res OPEN_RIGHT, (hl)
	set FLAG_VERTICAL, (hl)
	ret
1:	bit FLAG_VERTICAL, (hl)
	ret z
	ld (hl), 0
	xor a
	call set_tile_column
	ld hl, last_column
	ld a, (layout_bank)
	cp OWN_BANKS_END
	jr nc, 2f
	ld (hl), OWN_LOWER_ROW_END
2:	ld a, (screen_column)
	cp (hl)
	ret nc
	ld a, 1 << OPEN_RIGHT
	ld (scroll_flags), a
	ret

; Chooses the screen below, asks for its objects and builds its first row.
routine leave_section
	call remove_unseen
	ld a, 1
	ld (descending), a
	ld a, (scroll_flags)
	bit FLAG_VERTICAL, a
	jr nz, below_this_room
	ld hl, scroll_pixel_x
	ld de, scroll_origin
	ldi
	bit FLAG_DIVE, a
	jr z, down_the_well
	ld a, (screen_column)		; the water is a quarter as long as the way over it
	srl a
	srl a
	jp set_dive_column
below_this_room:
	ld a, 1
	call request_objects
	jp prepare_row_below
down_the_well:
	xor a
	ld (screen_column), a
	ld a, 1 << REQUEST_PENDING | WELL_LIST
	jp set_dive_list

	fixed 066B2
; For a generated stage the host corrects A at each of these two.
entry set_dive_column
	ld (screen_column), a
	add a, 1 << REQUEST_PENDING | FIRST_DIVE_LIST
entry set_dive_list
	ld (object_request), a
	jp prepare_row_below
