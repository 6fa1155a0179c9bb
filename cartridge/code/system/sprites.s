; Turning entities into the sprite list, and sending it and the hero's tiles.

.include "game.inc"

.equ FIRST_SPRITE, 6		; the list's first sprites stay parked
.equ SPRITE_LIMIT, 0x3F		; the last byte is kept for the end mark
.equ WIDEST_OVERHANG, 20	; no piece lies further than this from its entity's x
.equ HERO_TILE_SETS, 0x8000	; in HERO_TILE_BANK

; The hero comes first. While some line is crowded the others change order each frame, so that they take turns.
routine build_sprites
	ld hl, sprite_ys
	ld b, FIRST_SPRITE
1:	ld (hl), SPRITE_PARKED
	inc l
	djnz 1b
	ld (sprite_cursor), hl
	ld ix, hero
	ld a, (ix + KIND)
	or a
	call nz, list_entity
	ld hl, sprites_reversed
	ld a, (vdp_status)
	and 1 << STATUS_CROWDED
	jr z, 2f
	xor (hl)
2:	ld (hl), a
	ld hl, entities + ENTITY_SIZE
	ld de, ENTITY_SIZE
	jr z, 3f
	ld hl, entities + (ENTITY_COUNT - 1) * ENTITY_SIZE
	ld de, -ENTITY_SIZE
3:	ld b, ENTITY_COUNT - 1
4:	ld a, (hl)
	or a
	jr z, 5f
	push hl
	exx
	pop ix
	call list_entity
	exx
5:	add hl, de
	djnz 4b
	ld hl, (sprite_cursor)
	ld (hl), SPRITES_END
	ret

; Adds the pieces of the entity at IX, if it is near the view and the list has room for all of them.
routine list_entity
	bit HIDDEN, (ix + FLAGS)
	ret nz
	ld a, (ix + PAGE_X)
	or a
	jr z, 1f
	dec a
	ret nz
	ld a, (ix + POS_X)
	cp -24
	ret c
1:	ld c, (ix + POS_Y)
	ld a, (ix + PAGE_Y)
	or a
	jr z, 2f
	inc a
	ret nz
	ld a, c
	add a, 256 - VIEW_HEIGHT
	cp -32
	ret c
	ld c, a
2:	ld h, (ix + LAYOUT + 1)
	ld l, (ix + LAYOUT)
	bit 7, h
	ret z
	ld de, (sprite_cursor)
	ld b, (hl)
	ld a, e
	add a, b
	cp SPRITE_LIMIT + 1
	ret nc
	inc hl
	inc hl
	push bc
	push de
list_ys:
	ld a, (hl)
	add a, c
	cp SPRITES_END
	jr nz, 1f
	inc a
1:	ld (de), a
	inc hl
	inc e
	djnz list_ys
	ld (sprite_cursor), de
	pop de
	pop bc
	sla e
	set 7, e
	ld c, (ix + POS_X)
	ld a, (ix + PAGE_X)
	or a
	jr nz, list_xs_at_edge
	ld a, c
	sub WIDEST_OVERHANG
	cp 256 - 2 * WIDEST_OVERHANG
	jr nc, list_xs_at_edge
list_xs:
	ld a, (hl)
	add a, c
	ld (de), a
	inc hl
	inc e
	ld a, (hl)
	ld (de), a
	inc hl
	inc e
	djnz list_xs
	ret
list_xs_at_edge:
	ld a, (hl)
	add a, c
	ld (de), a
	sbc a, a			; the pages crossed to the right, negated
	bit 7, (hl)
	jr z, 1f
	inc a
1:	add a, (ix + PAGE_X)
	call nz, park_piece
	inc hl
	inc e
	ld a, (hl)
	ld (de), a
	inc hl
	inc e
	djnz list_xs_at_edge
	ret

; Hides the piece whose x byte is at DE, which lies beyond the view's side.
park_piece:
	push de
	res 7, e
	srl e
	ld a, SPRITE_PARKED
	ld (de), a
	pop de
	ret

routine send_sprites
	ld a, (sprite_cursor)
	inc a
	ld b, a
	push af
	ld hl, sprite_ys
	ld de, VDP_SPRITE_YS
	rst SEND_BYTES
	pop af
	add a, a
	ld b, a
	ld hl, sprite_xs
	ld de, VDP_SPRITE_XS
	jp send_bytes

; Loads the tile set that the hero's picture needs. Its tiles have three planes; the fourth is blank.
routine send_hero_tiles
	ld hl, hero_tiles_wanted
	ld a, (hl)
	inc hl
	cp (hl)
	ret z
	ld (hl), a
	ld b, a
	map_bank HERO_TILE_BANK
	ld de, VDP_SPRITE_TILES
	rst SET_VDP
	ld a, b
	ld hl, HERO_TILE_SETS
	rst TABLE_WORD
	ld d, (hl)
	ld c, PORT_VDP_DATA
1:	inc hl
	push hl
	call word_at_hl
	ld b, 24
	xor a
2:	outi
	outi
	outi
	out (PORT_VDP_DATA), a
	jr nz, 2b
	pop hl
	inc hl
	dec d
	jr nz, 1b
	ret
