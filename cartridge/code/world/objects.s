; Placing a screen's objects when it is about to come into view.
;
; A list is any number of control records, then a count and that many descriptors of kind, y, x and data.

.include "game.inc"

.equ GROUPS, 0x7100
.equ GROUP_SIZE, 8

; Bits of a control record's first byte, in the order in which they count. With none, a block of data follows.
.equ RECORD_FIXTURE, 0
.equ RECORD_GROUP, 1
.equ RECORD_GOAL, 2

	fixed 06F44
routine load_objects
	ld hl, (object_loader)
	jp (hl)

; Stages and shafts name the list in their request.
routine load_screen_objects
	call take_request
	ret z
	push af
	call find_arrival
	pop af
load_list:
	ld hl, (object_table)
	rst TABLE_WORD
	jp walk_list

	fixed 07084
; Castles count their way through the grid of rooms.
routine load_room_objects
	call take_request
	ret z
	call find_arrival
	ld hl, room_index
	add a, (hl)
	ld (hl), a
	jp load_list

	fixed 06F86
entry walk_list
	ld a, (hl)
	or a
	ret z
	inc hl
	jp p, place_creatures
	call read_control_record
	jr walk_list

	floating
; NZ if objects are asked for, with the list's number in A.
take_request:
	ld hl, object_request
	ld a, (hl)
	bit REQUEST_PENDING, a
	res REQUEST_PENDING, (hl)
	ret

; Notes on which side the new screen lies. A = the step from the last room's list to its own.
find_arrival:
	ld a, (scroll_fine_y + 1)
	neg
	ld c, a
	ld a, (last_column)
	ld b, a
	ld de, 0x0100
	ld hl, descending
	ld a, (scroll_flags)
	or (hl)
	ld (hl), 0
	bit OPEN_DOWN, a
	jr nz, arrives
	bit OPEN_UP, a
	jr nz, arrives_above
	ld bc, 0xFF00
	ld de, 0x0001
	bit OPEN_LEFT, a
	jr nz, arrives
	ld b, 1
	ld e, 0xFF
	jr arrives
arrives_above:
	ld d, 0xFF
	ld a, c
	add a, 8
	ld c, a
	xor a
	sub b
	ld b, a
arrives:
	ld (arrival_pages), de
	ld a, c
	ld (arrival_offset_y), a
	ld a, b
	ret

; Places the A descriptors at HL. Those that find no slot are dropped.
place_creatures:
	ld b, a
1:	push bc
	push hl
	ld hl, general_slots
	ld b, GENERAL_SLOT_COUNT
	call find_free_slot
	ex (sp), hl
	pop ix
	call z, place_descriptor
	pop bc
	djnz 1b
	ret

; A = the record's first byte, HL = what follows it. Leaves HL after the record.
read_control_record:
	bit RECORD_FIXTURE, a
	jr nz, place_fixture
	bit RECORD_GROUP, a
	jr nz, place_group
	bit RECORD_GOAL, a
	ld ix, goal_slot
	jr nz, replace_entity
	ld a, (hl)
	inc hl
	or a
	ret z
	ld c, a
	ld b, 0
	ld de, list_data
	ldir
	ret

place_fixture:
	ld ix, fixture_slots
	ld a, (ix + KIND)
	or a
	jr z, place_descriptor
	ld ix, fixture_slots + ENTITY_SIZE
replace_entity:
	call vacate_slot

; Makes the descriptor at HL the entity at IX, and leaves HL after it.
place_descriptor:
	ld a, (hl)
	ld (ix + KIND), a
	inc hl
	ld d, (hl)
	inc hl
	ld e, (hl)
	inc hl
	ld a, (hl)
	ld (ix + DATA), a
	inc hl

; Puts the entity at IX at the point (E, D) of the arriving screen. Keeps HL.
place_on_arriving_screen:
	push hl
	ld (ix + POS_X), e
	ld (ix + POS_Y), d
	ld hl, (arrival_pages)
	ld (ix + PAGE_X), l
	ld (ix + PAGE_Y), h
	ld (ix + FINE_X), 0
	ld a, (scroll_y)
	cpl
	ld (ix + FINE_Y), a
	ld de, (scroll_x)
	ld a, (scroll_origin)
	neg
	add a, d
	ld d, a
	call shift_x
	ld a, (arrival_offset_y)
	ld d, a
	ld e, 0
	call shift_y
	pop hl
	ret

; A chain of balls takes the first general slots. Each member is a delay, a y, an x and whether it follows.
place_group:
	ld a, (hl)
	inc hl
	push hl
	ld hl, GROUPS
	rst TABLE_WORD
	ld de, group_word
	ldi
	ldi
	ld ix, general_slots
	ld b, GROUP_SIZE
1:	push bc
	call vacate_slot
	ld (ix + KIND), KIND_CHAIN
	ld a, (hl)
	ld (ix + TIMER), a
	inc hl
	ld d, (hl)
	inc hl
	ld e, (hl)
	inc hl
	ld a, (hl)
	ld (ix + FOLLOWER), a
	inc hl
	call place_on_arriving_screen
	ld de, ENTITY_SIZE
	add ix, de
	pop bc
	djnz 1b
	pop hl
	ret

; Removes the entity at IX, if there is one. Keeps HL.
vacate_slot:
	push hl
	ld a, (ix + KIND)
	or a
	call nz, remove_entity
	pop hl
	ret
