; Water, swamp and lava move because their tiles are replaced. The host knows each animator by its address.

.include "game.inc"

.equ LIQUID_PERIOD, 18

; Runs in the interrupt.
routine animate_liquids
	ld hl, liquid_timer
	dec (hl)
	ret p
	ld (hl), LIQUID_PERIOD - 1
	ld hl, liquid_phase_4
	ld a, (hl)
	inc a
	and 3
	ld (hl), a
	ld hl, liquid_phase_6
	ld a, (hl)
	inc a
	cp 6
	jr c, 1f
	xor a
1:	ld (hl), a
	map_bank BLOCK_BANK
	ld hl, (liquid_animator)
	jp (hl)

; Each sends the current frame of the table at HL to the video address DE.
send_two_tiles:
	ld a, (liquid_phase_6)
	ld b, 2 * 32
	jr 1f
send_three_tiles:
	ld a, (liquid_phase_4)
	ld b, 3 * 32
1:	rst TABLE_WORD
	jp send_bytes

.macro animator frames, tiles, sender
	ld hl, \frames
	ld de, VDP_WRITE + \tiles
	\sender
.endm

	fixed 015D2
routine animate_water
	animator 0x1620, 0x1100, "jp send_two_tiles"

	fixed 015DF
routine animate_swamp
	animator 0x162C, 0x08C0, "jp send_two_tiles"

	fixed 015EC
routine animate_lava
	animator 0x1638, 0x09E0, "jp send_three_tiles"

	fixed 015F9
routine animate_boiling_pit
	animator 0x1640, 0x08A0, "call send_three_tiles"
	jp animate_water

	fixed 01612
routine animate_cave_lava
	animator 0x1648, 0x0B40, "jp send_three_tiles"

	fixed 0161F
routine animate_nothing
	ret
