; What the creatures' behaviours are made of. IX is the entity and IY its kind's record.

.include "game.inc"

.equ CREATURE_GRAVITY, 0x20
.equ CREATURE_FALL_LIMIT, 3	; pixels a frame
.equ FOOT_INSET, 2
.equ LEFT_TURNING_X, 14
.equ RIGHT_TURNING_X, 250

; Turns the entity towards the hero.
routine face_hero
	ld a, (hero + POS_X)
	cp (ix + POS_X)
	sbc a, a
	inc a
	xor (ix + HEADING)
	rra
	ret nc

routine turn_round
	ld a, (ix + HEADING)
	xor 1 << FACES_RIGHT
	ld (ix + HEADING), a
	ld (ix + FRAME_TIMER), 1
	ld a, (iy + K_PARTNER)
	or a
	jr z, cruise
	ld (ix + KIND), a

; Sets off at the kind's speed.
routine cruise
	ld l, (iy + K_SPEED)
	ld h, 0

; Sets off at the speed HL, the way the entity is heading. Leaves the signed speed in HL.
routine head_off
	bit FACES_RIGHT, (ix + HEADING)
	call z, negate
routine set_speed_x
	ld (ix + SPEED_X), l
	ld (ix + SPEED_X + 1), h
	ret

routine set_speed_y
	ld (ix + SPEED_Y), l
	ld (ix + SPEED_Y + 1), h
	ret

; HL = -HL. Uses A.
routine negate
	xor a
	sub l
	ld l, a
	sbc a, a
	sub h
	ld h, a
	ret

; Becomes the kind A, with a fresh timer and picture.
routine become
	ld (ix + KIND), a
	ld (ix + TIMER), 0
	ld (ix + FRAME_TIMER), 1
	ret

; C = the offset of the entity's leading side.
routine front_side
	bit FACES_RIGHT, (ix + HEADING)
	jr 1f
; C = the offset of its trailing side.
back_side:
	ld a, (ix + HEADING)
	cpl
	bit FACES_RIGHT, a
1:	ld c, FOOT_INSET
	ret z
	ld a, (iy + K_WIDTH)
	sub c
	ld c, a
	ret

; Turns round before a wall. In a castle or a shaft the view's sides are walls too. To save time, the creatures of
; even and odd slots take turns to look.
routine turn_at_walls
	push ix
	pop hl
	ld a, (frame_count)
	rrca
	rrca
	rrca
	xor l
	and ENTITY_SIZE
	ret nz
	call front_side
	ld a, (iy + K_HEIGHT)
	sub 7
	ld b, a
	call cell_beside
	jp m, turn_round
	ld a, d
	sub 8
	ld d, a
	call cell_at
	jp m, turn_round
	ld a, (scroll_flags)
	bit FLAG_VERTICAL, a
	ret z
	ld a, e
	bit FACES_RIGHT, (ix + HEADING)
	jr nz, 1f
	cp LEFT_TURNING_X
	ret nc
	jp turn_round
1:	cp RIGHT_TURNING_X
	ret c
	jp turn_round

; Adds a frame of gravity. HL = the new speed.
routine pull_down
	ld l, (ix + SPEED_Y)
	ld h, (ix + SPEED_Y + 1)
	ld a, h
	cp CREATURE_FALL_LIMIT
	ret z
	ld de, CREATURE_GRAVITY
	add hl, de
	jr set_speed_y

; Falls until the trailing foot is on the ground. Carry is set while it is.
routine fall
	call pull_down
	call back_side
	bit 7, h
	jr nz, rising
	ld b, (iy + K_HEIGHT)
	call cell_beside
	ret p
	call depth_in_cell
	neg
	ld d, a
	ld e, 0
	call nz, shift_y
	ld hl, 0
	call set_speed_y
	scf
	ret
rising:
	ld b, 0
	call cell_beside
	ret p
	ld hl, 0
	jp set_speed_y

; HL = the speed at step A of a 64-step swing, which reaches 8 pixels to either side.
routine swing_speed
	bit 5, a
	jr z, 1f
	cpl
1:	and 31
	add a, a
	sub 31
	ld l, a
	sbc a, a
	ld h, a
	add hl, hl
	add hl, hl
	add hl, hl
	ret
