; What the items do once they are used.

.include "game.inc"

; A power and its frames, 0 if it lasts until the life or the level ends.
.macro item_power power, frames
	.word start_power
	.byte \power
	.word \frames
.endm

.macro item_action routine
	.word \routine
	.byte 0, 0, 0
.endm

.equ ITEM_RECORD_SIZE, 5

item_uses:
	item_power POWER_BLAST, 4
	item_power POWER_GUARD, 0
	item_action mount_bike
	item_power POWER_CANE, 600
	item_power POWER_POWDER, 720
	item_action keep_item
	item_action keep_item
	item_power POWER_BRACELET, 0

; Uses item A, one of the first eight, and takes it away unless it could do nothing here.
routine use_item
	ld de, ITEM_RECORD_SIZE
	push af
	call multiply
	ld de, item_uses
	add hl, de
	push hl
	pop iy
	call word_at_hl
	call jump_hl
	pop de
	ret nz
	ld e, d
	ld d, 0
	ld hl, items_owned
	add hl, de
	ld (hl), d
	play_effect SFX_ITEM
	ret

; These three return Z if the item is spent.
entry start_power
	ld a, (iy + 2)
	ld (power), a
	ld l, (iy + 3)
	ld h, (iy + 4)
	ld (power_timer), hl
	xor a
	ret

entry mount_bike
	ld a, (hero + STATE)
	cp HERO_SWIMMING
	jr nc, keep_item
	ld a, MOUNT_BIKE
	ld (hero_mount), a
	xor a
	ret

entry keep_item
	or 1
	ret

routine count_down_power
	ld hl, (power_timer)
	ld a, h
	or l
	ret z
	dec hl
	ld (power_timer), hl
	ld a, h
	or l
	ret nz
routine end_power
	xor a
	ld (power), a
	play_effect SFX_SPENT
	ret
