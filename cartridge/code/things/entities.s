; The life of every entity but the hero: waking, acting, moving, meeting the hero, and leaving.
;
; Throughout, IX is the entity and IY its kind's record.

.include "game.inc"

; Between these two the cells on both sides of a creature are in the name table.
.equ FIRST_KNOWN_X, 8
.equ LAST_KNOWN_X, 240
.equ LAST_WAKING_Y, VIEW_HEIGHT - 16
.equ CONTACT_MARGIN, 2		; pixels of a picture's edge that do not count

	fixed 0278A
routine remove_entity
	push ix
	pop hl
; Clears the record at HL. Its animation is left due, so that whatever comes next shows at once. Keeps DE.
routine clear_entity
	push hl
	ld b, ENTITY_SIZE
	xor a
1:	ld (hl), a
	inc l
	djnz 1b
	pop hl
	ld bc, FRAME_TIMER
	add hl, bc
	inc (hl)
	ret

	floating
routine clear_entities
	ld ix, entities
	ld b, ENTITY_COUNT
; Removes the B entities from IX.
routine remove_entities
	ld de, ENTITY_SIZE
1:	push bc
	call remove_entity
	pop bc
	add ix, de
	djnz 1b
	ret

; Removes every entity that is not on the view.
routine remove_unseen
	push ix
	ld ix, entities + ENTITY_SIZE
	ld de, ENTITY_SIZE
	ld b, ENTITY_COUNT - 1
1:	push bc
	ld a, (ix + PAGE_X)
	or (ix + PAGE_Y)
	call nz, remove_entity
	pop bc
	add ix, de
	djnz 1b
	pop ix
	ret

; Z and HL = the first free one of the B slots from HL, or NZ. Keeps C and DE.
routine find_free_slot
	ld a, (hl)
	or a
	ret z
	ld a, l
	add a, ENTITY_SIZE
	ld l, a
	jr nc, 1f
	inc h
1:	djnz find_free_slot
	or 1
	ret

; Makes a thing of kind C at the point (E, D) in one of the slots for thrown things; as spawn.
routine throw
	ld hl, thrown_slots
	ld b, THROWN_SLOT_COUNT

; Makes a thing of kind C at the point (E, D) in the first free one of the B slots from HL. Returns Z and IY = the
; thing, or NZ if there was no room. Keeps C and DE.
routine spawn
	call find_free_slot
	ret nz
	push hl
	pop iy
	ld (iy + KIND), c
	ld (iy + POS_X), e
	ld (iy + POS_Y), d
	ld a, (scroll_x)
	ld (iy + FINE_X), a
	ld a, d
	sub -32
	jr c, 1f
	add a, VIEW_HEIGHT - 32
	ld (iy + POS_Y), a
	dec (iy + PAGE_Y)
1:	xor a
	ret

routine update_entities
	call update_hero
	ld hl, entities + ENTITY_SIZE
	ld de, ENTITY_SIZE
	ld b, ENTITY_COUNT - 1
1:	ld a, (hl)
	and 0x7F
	jr z, 2f
	push hl
	exx
	pop ix
	call update_entity
	exx
2:	add hl, de
	djnz 1b
	ret

; A = the kind. Keeps the other register set.
routine update_entity
	call find_kind
	jp z, remove_entity
	dec (ix + FRAME_TIMER)
	call z, next_picture
	bit SELF_PLACED, (iy + K_TRAITS)
	jr nz, places_itself
	ld a, (hero + STATE)
	cp HERO_DYING
	jr nc, stands_still
	ld a, (ix + PAGE_X)
	or (ix + PAGE_Y)
	jr z, 1f
	bit AWAKE, (ix + FLAGS)
	jr nz, 1f
	bit SLEEPS, (iy + K_TRAITS)
	jr nz, stands_still
1:	push iy
	call act
	pop iy
	ld a, (ix + KIND)
	or a
	ret z
	call move_entity
	call meet_hero
	jr drop_if_gone
stands_still:
	call follow_scroll
	jr drop_if_gone
places_itself:
	call run_behaviour
	ld a, (hero + STATE)
	cp HERO_DYING
	call c, meet_hero

; One that has been seen is dropped just beyond the view, any other when it lies two screens behind.
drop_if_gone:
	ld a, (ix + PAGE_X)
	or (ix + PAGE_Y)
	ret z
	bit EXPENDABLE, (ix + FLAGS)
	jr nz, 1f
	ld a, (ix + PAGE_X)
	cp 2
	jp z, remove_entity
	ld a, (ix + PAGE_Y)
	cp -2
	jp z, remove_entity
	ret
1:	ld a, (ix + PAGE_X)
	or a
	jr z, 2f
	dec a
	jp nz, remove_entity
	ld a, (ix + POS_X)
	cp -24
	jp c, remove_entity
2:	ld a, (ix + PAGE_Y)
	or a
	ret z
	inc a
	jp nz, remove_entity
	ld a, (ix + POS_Y)
	cp VIEW_HEIGHT - 28
	ret nc
	jp remove_entity

; IY = the record of kind A; Z if the game has no such kind.
find_kind:
	cp KIND_LIMIT
	jr c, 1f
	xor a
	ret
1:	ld l, a
	ld h, 0
	add hl, hl
	add hl, hl
	add hl, hl
	add hl, hl
	ex de, hl
	ld iy, kind_table
	add iy, de
	ld a, (iy + K_TRAITS)
	bit HAS_VARIANT, a
	jr z, 2f
	ld a, (ix + DATA)
	or a
	jr z, 2f
	ld de, VARIANT_STEP * KIND_RECORD_SIZE
	add iy, de
2:	bit KNOWN, (iy + K_TRAITS)
	ret

next_picture:
	ld a, (iy + K_PERIOD)
	ld (ix + FRAME_PERIOD), a
	ld l, (iy + K_ANIMATIONS)
	ld h, (iy + K_ANIMATIONS + 1)
	bit FACES_RIGHT, (ix + HEADING)
	jr z, 1f
	ld l, (iy + K_ANIMATIONS + 2)
	ld h, (iy + K_ANIMATIONS + 3)
1:	ld a, h
	or a
	ret z
	call advance_animation
routine set_layout
	ld (ix + LAYOUT), l
	ld (ix + LAYOUT + 1), h
	ret

; Steps the animation at HL, a count and then its layouts; as current_picture.
routine advance_animation
	ld a, (ix + FRAME_PERIOD)
	ld (ix + FRAME_TIMER), a
	inc (ix + FRAME)
; HL = the entity's current layout in the animation at HL.
routine current_picture
	ld a, (ix + FRAME)
	cp (hl)
	jr c, 1f
	xor a
	ld (ix + FRAME), a
1:	inc hl
	jp table_word

act:
	bit SLEEPS, (iy + K_TRAITS)
	jr z, 1f
	ld a, (ix + PAGE_X)
	or a
	jr nz, coast
	ld a, (ix + POS_X)
	sub FIRST_KNOWN_X
	cp LAST_KNOWN_X - FIRST_KNOWN_X + 1
	jr nc, coast
	bit AWAKE, (ix + FLAGS)
	jr nz, run_behaviour
	ld a, (ix + POS_Y)
	cp LAST_WAKING_Y + 1
	ret nc
	call wake_creature
1:	set AWAKE, (ix + FLAGS)
	set EXPENDABLE, (ix + FLAGS)
run_behaviour:
	ld l, (iy + K_BEHAVIOUR)
	ld h, (iy + K_BEHAVIOUR + 1)
	jp (hl)

; At the view's sides a creature cannot feel the ground, so it keeps its height.
coast:
	ld (ix + SPEED_Y), 0
	ld (ix + SPEED_Y + 1), 0
	ret

; On a leftward stage every creature sets off to the right, to meet the hero.
wake_creature:
	ld a, (iy + K_TRAITS)
	and 1 << STARTS_RIGHT
	ld (ix + HEADING), a
	jp nz, cruise
	ld a, (level_flags)
	bit OPEN_LEFT, a
	jp z, cruise
	jp turn_round

; The entity's own speed, and the scroll.
move_entity:
	ld e, (ix + SPEED_X)
	ld d, (ix + SPEED_X + 1)
	ld hl, (scroll_speed_x)
	add hl, de
	ex de, hl
	call shift_x
	ld l, (ix + SPEED_Y)
	ld h, (ix + SPEED_Y + 1)
	jr against_scroll_y

routine follow_scroll
	ld de, (scroll_speed_x)
	call shift_x
	ld hl, 0
against_scroll_y:
	ld de, (scroll_speed_y)
	or a
	sbc hl, de
	ret z
	ex de, hl

; Moves the entity down by the signed DE, which is less than 64 pixels. Keeps BC and DE.
routine shift_y
	ld l, (ix + FINE_Y)
	ld h, (ix + POS_Y)
	add hl, de
	ld (ix + FINE_Y), l
	ld (ix + POS_Y), h
	ld a, h
	sub VIEW_HEIGHT
	ret c
	bit 7, d
	jr nz, 1f
	inc (ix + PAGE_Y)
	ld (ix + POS_Y), a
	ret
1:	dec (ix + PAGE_Y)
	add a, 2 * VIEW_HEIGHT - 256
	ld (ix + POS_Y), a
	ret

; Moves the entity right by the signed DE. Keeps BC and DE.
routine shift_x
	ld l, (ix + FINE_X)
	ld h, (ix + POS_X)
	add hl, de
	ld (ix + FINE_X), l
	ld (ix + POS_X), h
	bit 7, d
	jr nz, 1f
	ret nc
	dec (ix + PAGE_X)
	ret
1:	ret c
	inc (ix + PAGE_X)
	ret

; DE = the entity's corner on the view, y in D. Just above the view, y is negative. Keeps HL.
routine entity_point
	ld bc, 0

; DE = the entity's corner moved C right and B down. Keeps BC and HL.
routine point_beside
	ld a, (ix + POS_X)
	add a, c
	ld e, a
	ld a, (ix + PAGE_Y)
	rrca				; a page is 192 lines: 1 becomes 0xC0 and -1 becomes 0x40
	rrca
	and 0xC0
	jr z, 1f
	xor 0x80
1:	add a, (ix + POS_Y)
	add a, b
	ld d, a
	ret

; As cell_at, for the point C right of the entity's corner and B below it, which is left in DE.
routine cell_beside
	call point_beside
	jp cell_at

; Calls the kind's answer to a blow, or else to the hero's touch.
meet_hero:
	ld a, (ix + PAGE_X)
	or (ix + PAGE_Y)
	ret nz
	bit INTANGIBLE, (iy + K_TRAITS)
	ret nz
	ld a, (iy + K_WIDTH)
	srl a
	ld e, a
	add a, (ix + POS_X)
	ret c
	ld c, a
	ld a, (iy + K_HEIGHT)
	srl a
	ld d, a
	add a, (ix + POS_Y)
	ld b, a
	ld hl, fist_box + BOX_HALF_WIDTH
	ld a, (hl)
	or a
	call nz, overlaps
	jr c, struck
	ld hl, shot_box + BOX_HALF_WIDTH
	ld a, (hl)
	or a
	call nz, overlaps
	jr c, struck
unhurt:
	ld hl, hero_box + BOX_HALF_WIDTH
	call overlaps
	ret nc
	ld l, (iy + K_TOUCHED)
	ld h, (iy + K_TOUCHED + 1)
	jp (hl)
struck:
	ld a, (iy + K_STRUCK + 1)
	ld h, a
	ld l, (iy + K_STRUCK)
	or l
	jr z, unhurt
	jp (hl)

; Carry is set if the box whose half width is at HL overlaps the one with centre (C, B) and half size (E, D).
overlaps:
	dec hl
	ld a, (hl)
	inc hl
	sub c
	jr nc, 1f
	neg
1:	sub e
	jr c, 2f
	add a, CONTACT_MARGIN
	cp (hl)
	ret nc
2:	inc hl
	ld a, (hl)
	inc hl
	sub b
	jp p, 3f
	neg
3:	add a, CONTACT_MARGIN
	sub d
	ret c
	cp (hl)
	ret
