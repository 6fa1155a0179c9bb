; What the cells that the hero overlaps do to him: money, hazards and doors.

.include "game.inc"

.equ BLOCK_BAG_VALUE, 0x10
.equ UPPER_TOUCH, 8
.equ LOWER_TOUCH, 21
.equ FIRST_DEADLY_LINE, 9 * 16

; His upper and his lower half take turns, a frame each.
routine touch_scenery
	ld bc, UPPER_TOUCH << 8 | 4
	ld a, (frame_count)
	rra
	jr c, 1f
	ld b, LOWER_TOUCH
1:	call touch_side
	ld c, 11
	call touch_side
	ld c, 8
	call cell_beside
	cp CELL_HAZARD
	ret nz

; In a castle or a shaft every such cell harms. On a stage only those do that reach down to the last three block
; rows; the others are the door of a shop.
touch_hazard:
	ld a, (level_flags)
	bit FLAG_VERTICAL, a
	jp nz, harm_hero
1:	ld a, d
	cp FIRST_DEADLY_LINE
	jp nc, harm_hero
	add a, 8
	ld d, a
	call cell_at
	cp CELL_HAZARD
	jr z, 1b
	ld a, (pad_held)
	ld hl, hero_grounded
	and (hl)			; PAD_UP is bit 0
	ret z
	ld a, (pad_held)
	and PAD_SIDEWAYS
	ret nz
	ld a, STATE_SHOP
	call leave_play
	ret nz
	ld (ix + STATE), HERO_AT_DOOR
	ld hl, 0
	jp set_speed_x

; Takes the bag at the point C right of his corner and B below it, if there is one. Keeps BC.
touch_side:
	call cell_beside
	cp CELL_BAG
	ret nz
	call claim_block
	ret c
	push bc
	call remove_block
	call bag_block_taken
	pop bc
	ret

	fixed 03C7D
entry bag_block_taken
	play_effect SFX_COIN
	ld de, BLOCK_BAG_VALUE
	jp add_money
