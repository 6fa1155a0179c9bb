; What the hero can take or touch to his good. IX is the entity.

.include "game.inc"

.equ BAG_FRAMES, 240
.equ BAG_WARNING, 180
.equ BAG_LUCK, SPARE		; 0 to 7
.equ TIME_LEFT, PHASE		; frames, for a bag; a dropped item replaces the one with less
.equ SMALL_BAG, 0x30
.equ BIG_BAG, 0x60
.equ DROP_LIFT, -2
.equ ITEM_POINTS, 0x0500

; Lets an item of kind C jump out at the point (E, D). It takes a free item slot, or else replaces the item with less
; time left, the second when they have as much. The slot is chosen, and nothing of it written, as the luck is rolled.
routine drop_item
	ld iy, item_slots
	ld a, (iy + KIND)
	or a
	jp z, roll_luck
	ld iy, item_slots + ENTITY_SIZE
	ld a, (iy + KIND)
	or a
	jp z, roll_luck
	ld a, (item_slots + TIME_LEFT)
	cp (iy + TIME_LEFT)
	jp nc, roll_luck
	ld iy, item_slots
	jp roll_luck

	fixed 05BB0
entry roll_luck
	ld a, r
entry luck_roll_taken
	and 7
	push af
	push bc
	push iy
	pop hl
	call clear_entity	; nothing of a replaced item stays
	pop bc
	push iy
	pop hl
	ld b, 1
	call spawn
	pop af
	ld (iy + BAG_LUCK), a
	ld (iy + SPEED_Y + 1), DROP_LIFT
	ld (iy + DATA), 1
	ld (iy + FLAGS), 1 << AWAKE | 1 << EXPENDABLE
	ret

	floating
routine wait_for_taker
	inc (ix + TIMER)
	ld a, BAG_FRAMES
	sub (ix + TIMER)
	ld (ix + TIME_LEFT), a
	ld a, (ix + TIMER)
	cp BAG_FRAMES
	jp z, remove_entity
	cp BAG_WARNING
	call nc, blink

; What came out of a box (data 1) falls; what a list placed stays where it is.
routine settle
	ld a, (ix + DATA)
	dec a
	jp z, fall
	ret

routine take_bag
	ld de, SMALL_BAG
	ld a, (ix + BAG_LUCK)
	cp 5
	jp c, cash_bag
	ld e, BIG_BAG
	jp cash_bag

	fixed 05A84
cash_bag:
	call add_money
entry bag_cashed
	play_effect SFX_COIN
	jp remove_entity

	floating
routine take_life
	call add_life
	jr taken

routine take_bracelet
	ld a, 1
	ld (items_owned + BRACELET_ITEM), a
taken:
	play_effect SFX_ITEM
	ld de, ITEM_POINTS
	call add_score
	jp remove_entity

routine win_level
	ld a, STATE_WON
	call leave_play
	ret nz
	jp remove_entity

; A sign speaks once.
routine read_sign
	ld a, (ix + PHASE)
	or a
	ret nz
	inc (ix + PHASE)
	ld a, (ix + DATA)
	jp ask_for_message

routine enter_portal
	ld a, (ix + DATA)
	ld (room_number), a
	ld a, STATE_ROOM
	call leave_play
	ret nz
	jp remove_entity
