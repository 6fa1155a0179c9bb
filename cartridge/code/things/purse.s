; Score, money and lives, all in BCD. The demo earns nothing.

.include "game.inc"

.equ ALL_NINES, 0x99

; These two add DE, and stop at 999999.
routine add_money
	ld hl, money
	jr add_amount
routine add_score
	ld hl, score
add_amount:
	ld a, (game_flags)
	bit DEMO_FLAG, a
	ret nz
	ld a, (hl)
	add a, e
	daa
	ld (hl), a
	inc hl
	ld a, (hl)
	adc a, d
	daa
	ld (hl), a
	inc hl
	ld a, (hl)
	adc a, 0
	daa
	ld (hl), a
	ret nc
	ld (hl), ALL_NINES
	dec hl
	ld (hl), ALL_NINES
	dec hl
	ld (hl), ALL_NINES
	ret

; Pays DE. Carry is set, and nothing paid, if there is not enough.
routine pay
	ld hl, money
	ld a, (hl)
	sub e
	daa
	ld e, a
	inc hl
	ld a, (hl)
	sbc a, d
	daa
	ld d, a
	inc hl
	ld a, (hl)
	sbc a, 0
	daa
	ret c
	ld (hl), a
	ld (money), de
	ret

routine add_life
	ld a, (lives)
	add a, 1
	daa
	ret c
	ld (lives), a
	ret
