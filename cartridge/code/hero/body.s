; Steering the hero and moving him through the scenery.

.include "game.inc"

.equ LEFT_LIMIT, 6
.equ RIGHT_LIMIT, 240
.equ LEFT_SIDE, 3
.equ RIGHT_SIDE, 12
.equ LEFT_FOOT, LEFT_SIDE + 1	; inside the sides, so that a wall is never mistaken for a floor
.equ RIGHT_FOOT, RIGHT_SIDE - 1
.equ OPEN_SKY_LIMIT, VIEW_HEIGHT - 28	; on the page above the view
.equ CEILING_LIMIT, VIEW_HEIGHT - 8

; Steers sideways by the pad bits in A and the handling at IY, and turns him the way he is steered.
routine steer_sideways
	and PAD_SIDEWAYS
	res MOVING, (ix + HEADING)
	jr z, 1f
	ld (ix + HEADING), 1 << MOVING
	bit PAD_LEFT, a
	jr nz, 1f
	set FACES_RIGHT, (ix + HEADING)
1:	rrca
	rrca
	ld hl, (hero + SPEED_X)
	call steer
	ld (hero + SPEED_X), hl
	ret

; Brings the speed HL nearer to what the pad asks for: bit 0 of A is backward, bit 1 forward.
routine steer
	ex de, hl
	ld hl, 0
	ld b, h
	ld c, (iy + 3)
	and 3
	jr z, 1f
	ld l, (iy + 0)
	ld h, (iy + 1)
	ld c, (iy + 2)
	rra
	call c, negate
1:	ex de, hl
	or a
	sbc hl, de
	jp m, 2f
	or a
	sbc hl, bc
	jr 3f
2:	add hl, bc
3:	jr nc, 4f
	ld hl, 0
4:	add hl, de
	ret

; Moves him by his speeds, with the top A rows of his picture passing through things.
routine move_hero
	ld (hero_top), a
	call move_sideways
	jp move_upright

; Moves him by his speeds within the view, through anything.
routine move_hero_freely
	call advance_sideways
	jp advance_upright

advance_sideways:
	xor a
	ld (hero_blocked), a
	ld hl, (hero + FINE_X)
	ld de, (hero + SPEED_X)
	add hl, de
	ld (hero + FINE_X), hl
	ld a, h
	bit 7, d
	jr nz, 1f
	cp RIGHT_LIMIT + 1
	ret c
	ld bc, RIGHT_LIMIT << 8 | 1 << BLOCKED_RIGHT_EDGE
	jr 2f
1:	cp LEFT_LIMIT
	ret nc
	ld bc, LEFT_LIMIT << 8 | 1 << BLOCKED_LEFT_EDGE
2:	ld (ix + POS_X), b
	ld a, c
	ld (hero_blocked), a
	ret

move_sideways:
	call advance_sideways
	ld a, d
	or e
	ret z
	ld c, RIGHT_SIDE
	bit 7, d
	jr z, 1f
	ld c, LEFT_SIDE
1:	call wall_beside
	ret p
	ld a, 1 << BLOCKED_WALL
	ld (hero_blocked), a
	ld a, (scroll_pixel_x)
	neg
	add a, e
	and 7
	cpl				; back to the last pixel before the cell,
	bit 7, (ix + SPEED_X + 1)
	jr z, 2f
	add a, 8 + 1			; or on to the first after it
2:	add a, (ix + POS_X)
	cp LEFT_LIMIT
	jr c, 3f
	cp RIGHT_LIMIT + 1
	jr nc, 3f
	ld (ix + POS_X), a
3:	ld hl, 0
	jp set_speed_x

; C = the offset of the pixel just before him.
routine side_ahead
	ld c, LEFT_SIDE - 1
	bit FACES_RIGHT, (ix + HEADING)
	ret z
	ld c, RIGHT_SIDE + 1
	ret

; M if a solid cell lies along his side, C from his left. DE = the point found.
routine wall_beside
	ld b, HERO_HEIGHT - 1
	call cell_beside
	ret m
	ld a, (hero_top)
	sub b
	ld b, a				; rows still to go up, negated
1:	ld a, b
	add a, 8
	ld b, a
	jr c, 2f
	ld a, d
	sub 8
	ld d, a
	call cell_at
	ret m
	jr 1b
2:	sub 8
	add a, d
	ld d, a
	jp cell_at

; Only on foot under an open sky may he rise far out of the view.
advance_upright:
	ld de, (hero + SPEED_Y)
	call shift_y
	bit 7, (ix + PAGE_Y)
	ret z
	ld b, CEILING_LIMIT
	ld a, (scroll_flags)
	bit FLAG_VERTICAL, a
	jr nz, 1f
	ld a, (ix + STATE)
	cp HERO_SWIMMING
	jr nc, 1f
	ld b, OPEN_SKY_LIMIT
1:	ld a, (ix + POS_Y)
	cp b
	ret nc
	ld (ix + POS_Y), b
	ld hl, hero_blocked
	set BLOCKED_TOP_EDGE, (hl)
	ret

move_upright:
	xor a
	ld (hero_grounded), a
	call advance_upright
	bit 7, (ix + SPEED_Y + 1)
	jr nz, rising
	ld bc, HERO_HEIGHT << 8 | LEFT_FOOT
	call point_beside
	call floor_at
	jp m, land
	ld a, e
	add a, RIGHT_FOOT - LEFT_FOOT
	ld e, a
	call floor_at
	ret p
land:
	ld a, 1
	ld (hero_grounded), a
	call depth_in_cell
	neg
	jr stop_upright
rising:
	ld a, (hero_top)
	ld b, a
	ld c, LEFT_FOOT
	call cell_beside
	jp m, 1f
	ld c, RIGHT_FOOT
	call cell_beside
	ret p
1:	call depth_in_cell
	cpl
	add a, 8 + 1

; Stops him, A pixels further down.
stop_upright:
	ld (ix + FINE_Y), 0
	ld d, a
	ld e, 0
	call shift_y
	ld hl, 0
	jp set_speed_y

; M if he can stand on the point (E, D): on anything solid, on a ladder's top, and with the boat on water.
routine floor_at
	call cell_at
	ret m
	jr z, 1f
	ld hl, hero_mount
	sub CELL_WATER - MOUNT_BOAT
	cp (hl)
	jr z, is_floor
	xor a
	ret
1:	call ladder_at
	jr nz, no_floor
	ld a, d
	sub 8
	jr c, no_floor
	push de
	ld d, a
	call ladder_at
	pop de
	jr z, no_floor
is_floor:
	or CELL_SOLID
	ret
no_floor:
	xor a
	ret
