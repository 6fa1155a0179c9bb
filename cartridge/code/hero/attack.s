; The punch, the shot, and what they do to blocks.

.include "game.inc"

.equ PUNCH_FRAMES, 12
.equ FIST_REACH, 14		; from his middle
.equ FIST_HEIGHT, 12
.equ SHOT_SPEED, 5
.equ SHOT_FRAMES, 30
.equ DEBRIS_PIECES, 4
.equ SECOND_DEBRIS_TILE, 13
.equ THIRD_DEBRIS_TILE, 124
.equ BLOCK_POINTS, 0x0010

; Starts a punch or carries it on. A craft, or the bracelet, adds a shot.
routine throw_punch
	ld hl, punch_timer
	ld a, (hl)
	or a
	jr z, 1f
	dec (hl)
	cp PUNCH_FRAMES / 2
	jr nc, punch_blocks
1:	ld a, (pad_pressed)
	bit PAD_PUNCH, a
	jr nz, 2f
	ld a, (hl)
	or a
	ret z
	jr punch_blocks
2:	ld (hl), PUNCH_FRAMES
	xor a
	ld (punch_spent), a
	play_effect SFX_PUNCH
	ld a, (hero_mount)
	or a
	jr nz, 3f
	ld a, (power)
	cp POWER_BRACELET
	jr nz, punch_blocks
3:	call fire_shot

punch_blocks:
	ld a, (punch_spent)
	or a
	ret nz
	call fist_point
	ret c
	call strike_cell
	ret nc
	ld a, 1
	ld (punch_spent), a
	ret

; DE = where his fist is. Carry is set if that is beyond the view's side.
fist_point:
	ld bc, FIST_HEIGHT << 8 | 8
	ld a, (hero_top)
	cp TOP_LOW
	jr nz, 1f
	ld b, FIST_HEIGHT + 3
1:	call point_beside
	ld a, e
	bit FACES_RIGHT, (ix + HEADING)
	jr z, 2f
	add a, FIST_REACH
	ld e, a
	ret
2:	sub FIST_REACH
	ld e, a
	ret

; Tells the creatures where his blow falls. The blast falls everywhere.
routine place_fist
	ld de, 128 << 8 | 128
	ld hl, 128 << 8 | VIEW_HEIGHT / 2
	ld a, (power)
	cp POWER_BLAST
	jr z, 1f
	ld a, (punch_timer)
	or a
	ret z
	call fist_point
	ret c
	ld l, d
	ld h, 9
	ld d, 9
1:	ld (fist_box + BOX_X), de
	ld (fist_box + BOX_Y), hl
	ret

fire_shot:
	ld bc, (FIST_HEIGHT - 2) << 8 | 4
	call point_beside
	ld hl, shot_slot
	ld bc, 1 << 8 | KIND_SHOT
	call spawn
	ret nz
	play_effect SFX_WAVE
	ld a, (ix + HEADING)
	ld (iy + HEADING), a
	ld (iy + SPEED_X + 1), SHOT_SPEED
	bit FACES_RIGHT, a
	ret nz
	ld (iy + SPEED_X + 1), -SHOT_SPEED
	ret

; The shot's behaviour; IX is the shot. It goes through creatures and ends at the first solid cell.
routine fly_shot
	inc (ix + TIMER)
	ld a, (ix + TIMER)
	cp SHOT_FRAMES
	jp z, remove_entity
	ld a, (ix + POS_X)
	sub 8
	cp 240
	jp nc, remove_entity
	ld bc, 4 << 8 | 4
	call point_beside
	ld l, d
	ld h, 7
	ld (shot_box + BOX_Y), hl
	ld l, e
	ld (shot_box + BOX_X), hl
	call cell_at
	ret p
	call strike_cell
	jp remove_entity

; A mount breaks the blocks that it runs into. Carry is set if what stopped it can be broken.
routine ram_blocks
	ld a, (hero_blocked)
	and 1 << BLOCKED_WALL
	ret z
	call side_ahead
	call wall_beside
	cp CELL_BREAKABLE
	ccf
	ret nc
	call strike_cell
	scf
	ret

; Breaks the block under the point (E, D) if it can be broken. Carry is set if it was.
strike_cell:
	call cell_at
	cp CELL_BREAKABLE
	ccf
	ret nc
	ld c, a
	call claim_block
	ccf
	ret nc
	ld b, (hl)
	push bc
	call remove_block
	pop bc
	push bc
	call scatter_debris
	pop bc
	play_effect SFX_BLOCK
	ld a, c
	cp CELL_BOX
	call z, open_box
	ld de, BLOCK_POINTS
	call add_score
	scf
	ret

; Four pieces fly from the block at DE. Its first tile, B, says what it was made of. Keeps DE.
scatter_debris:
	ld c, KIND_DEBRIS
	ld a, b
	cp SECOND_DEBRIS_TILE
	jr c, 1f
	inc c
	cp THIRD_DEBRIS_TILE
	jr c, 1f
	inc c
1:	ld hl, debris_speeds
	ld b, DEBRIS_PIECES
2:	push bc
	push hl
	ld hl, debris_slots
	ld b, DEBRIS_PIECES
	call spawn
	pop hl
	pop bc
	ret nz
	ld a, e
	add a, 4
	ld (iy + POS_X), a
	ld (iy + SPEED_X), 0x80
	ld a, (hl)
	ld (iy + SPEED_X + 1), a
	inc hl
	ld a, (hl)
	ld (iy + SPEED_Y + 1), a
	inc hl
	djnz 2b
	ret

; Whole pixels a frame sideways, to which a half is added, and down.
debris_speeds:
	.byte -1, -3, 0, -3, -2, -1, 1, -1

; The box at DE, whose first tile is B, gives up what it holds: the star money, the question mark the bracelet or
; then a life, and the skull a clod to dodge.
open_box:
	play_effect SFX_BOX
	ld a, b
	ld c, KIND_BAG
	cp TILE_BOX_STAR
	jp z, drop_item
	cp TILE_BOX_SKULL
	jr z, 1f
	ld c, KIND_BRACELET
	ld a, (items_owned + BRACELET_ITEM)
	or a
	jp z, drop_item
	ld c, KIND_LIFE
	jp drop_item
1:	ld c, KIND_CLOD
	call throw
	ret nz
	ld (iy + SPEED_Y + 1), -4
	ret
