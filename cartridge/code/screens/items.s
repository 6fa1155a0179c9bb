; The item screen, opened by the pause button, and the close-up of the tablet.

.include "game.inc"

.equ TABLET_ITEM, 8
.equ RESUME_ITEM, 9		; always there
.equ FIRST_CURSOR_X, 20
.equ ITEM_SPACING, 24
.equ CURSOR_Y, 184

routine run_items
	ld a, STATE_ITEMS
	call enter_state
	ld hl, screen_items
	call visit_screen
	ld a, RESUME_ITEM
	ld (chosen_item), a
show_items:
	call draw_belongings
	call place_cursor
	call screen_on
choose:
	call place_cursor
	call build_sprites
	call next_frame
	call take_pause
	jp nz, resume_level
	ld a, (pad_pressed)
	ld c, ITEM_COUNT - 1
	bit PAD_LEFT, a
	jr nz, move_cursor
	ld c, 1
	bit PAD_RIGHT, a
	jr nz, move_cursor
	and PAD_BUTTONS
	jr z, choose
	ld a, (chosen_item)
	cp TABLET_ITEM
	jr z, show_close_up
	jp nc, resume_level
	push af
	ld hl, entity_stash		; the item may ask what the hero is doing
	ld de, hero
	ld bc, ENTITY_SIZE
	ldir
	pop af
	call use_item
	jp resume_level

; Steps by C, round the row, to the next item that he has.
move_cursor:
	ld a, (chosen_item)
1:	add a, c
	cp ITEM_COUNT
	jr c, 2f
	sub ITEM_COUNT
2:	ld b, a
	call is_shown
	ld a, b
	jr z, 1b
	ld (chosen_item), a
	play_effect SFX_TICK
	jr choose

show_close_up:
	ld hl, screen_closeup
	call load_screen
	call screen_on
1:	call next_frame
	call take_pause
	jp nz, resume_level
	ld a, (pad_pressed)
	and PAD_BUTTONS
	jr z, 1b
	ld hl, screen_items
	call load_screen
	jp show_items

; NZ if item B is on the screen.
is_shown:
	ld a, b
	cp RESUME_ITEM
	jr z, 1f
	ld e, a
	ld d, 0
	ld hl, items_owned
	add hl, de
	ld a, (hl)
1:	or a
	ret

draw_belongings:
	ld b, ITEM_COUNT
1:	push bc
	dec b
	call is_shown
	jr z, 2f
	ld a, b
	ld hl, item_icons
	rst TABLE_WORD
	call run_list
2:	pop bc
	djnz 1b
	ld hl, lives
	ld de, CELL_ITEMS_LIVES
	ld b, 1
	call print_number
	ld de, CELL_ITEMS_MONEY
	call print_money
	ld hl, score + 2
	ld de, CELL_ITEMS_SCORE
	ld b, 3
	jp print_number

place_cursor:
	ld a, (chosen_item)
	ld de, ITEM_SPACING
	call multiply
	ld a, l
	add a, FIRST_CURSOR_X
	ld e, a
	ld d, CURSOR_Y
	ld hl, layout_cursor
	jp show_prop
