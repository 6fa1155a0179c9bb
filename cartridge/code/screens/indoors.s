; The shop and the hidden rooms: still screens with a flat floor and a door on the left.

.include "game.inc"

.equ FLOOR_Y, 136
.equ ENTRANCE_X, 48
.equ EXIT_X, 24
.equ FAR_WALL_X, 224
.equ STROLL_SPEED, 0x180
.equ PROP, entities + ENTITY_SIZE
.equ WARE_COUNT, 3
.equ WARE_SIZE, 4
.equ WARE_LIFE, 0xFF
.equ WARE_REACH, 14
.equ POINTER_Y, 100
.equ PRIZE_X, 200
.equ ROOM_COUNT, 3
.equ FADE_FRAMES, 16

routine run_shop
	ld a, STATE_SHOP
	call enter_state
	ld hl, screen_shop
	call step_inside
	call mark_owned_wares
	call print_shop_money
	play_song SONG_SHOP
	call screen_on
1:	call point_at_ware
	ld a, (pad_pressed)
	and PAD_BUTTONS
	call nz, talk_business
	call stroll
	jr nc, 1b
	jp resume_level

; What he already has is sold out.
mark_owned_wares:
	ld b, WARE_COUNT
1:	push bc
	dec b
	call find_ware
	call ware_is_owned
	call nz, sold_out_list
	call nz, run_list
	pop bc
	djnz 1b
	ret

; IY = ware B: its x, its item and its price.
find_ware:
	ld a, b
	add a, a
	add a, a
	ld e, a
	ld d, 0
	ld iy, shop_wares
	add iy, de
	ret

; NZ if he has the ware at IY; HL = its byte of items_owned. A life is never owned.
ware_is_owned:
	ld e, (iy + 1)
	ld d, 0
	ld hl, items_owned
	add hl, de
	inc e
	ret z
	ld a, (hl)
	or a
	ret

; HL = the list that marks ware B as sold. Returns NZ.
sold_out_list:
	ld a, b
	ld hl, shop_sold
	rst TABLE_WORD
	or h
	ret

; Puts the pointer over the ware before which he stands. B and IY = that ware; B is negative if there is none.
point_at_ware:
	xor a
	ld (PROP + KIND), a
	ld b, WARE_COUNT
1:	dec b
	ret m
	call find_ware
	ld a, (hero + POS_X)
	sub (iy + 0)
	add a, WARE_REACH
	cp 2 * WARE_REACH
	jr nc, 1b
	call ware_is_owned
	jr nz, 1b
	ld a, (iy + 0)
	add a, 4
	ld e, a
	ld d, POINTER_Y
	ld hl, layout_pointer

; Shows the layout HL at the point (E, D). Keeps BC.
routine show_prop
	ld (PROP + LAYOUT), hl
	ld a, KIND_PROP
	ld (PROP + KIND), a
	ld a, e
	ld (PROP + POS_X), a
	ld a, d
	ld (PROP + POS_Y), a
	ret

talk_business:
	ld a, MESSAGE_GREETING
	bit 7, b
	jp nz, show_message
	ld e, (iy + 2)
	ld d, (iy + 3)
	call pay
	ld a, MESSAGE_TOO_POOR
	jp c, show_message
	ld a, (iy + 1)
	cp WARE_LIFE
	jr nz, 1f
	call add_life
	jr 2f
1:	call ware_is_owned
	ld (hl), 1
	call sold_out_list
	call show_overlay
2:	play_effect SFX_ITEM
	call wait_interrupt
	call print_shop_money
	ld a, MESSAGE_THANKS
	jp show_message

print_shop_money:
	ld de, CELL_SHOP_MONEY
	jp print_money

; Each room keeps a life at its far end.
routine run_room
	ld a, STATE_ROOM
	call enter_state
	ld a, (room_number)
	cp ROOM_COUNT
	jr c, 1f
	xor a
1:	ld hl, room_screens
	rst TABLE_WORD
	call step_inside
	ld hl, layout_life
	ld de, (FLOOR_Y + 8) << 8 | PRIZE_X
	call show_prop
	play_song SONG_SHOP
	call screen_on
2:	ld a, (hero + POS_X)
	cp PRIZE_X - 10
	call nc, take_prize
	call stroll
	jr nc, 2b
	ld a, STATE_ROOM		; the host fades the picture while these two stand
	ld (game_state), a
	ld a, 1
	ld (room_fading), a
	ld b, FADE_FRAMES
	call wait_frames
	xor a
	ld (room_fading), a
	jp resume_level

take_prize:
	ld hl, PROP + KIND
	ld a, (hl)
	or a
	ret z
	ld (hl), 0
	call add_life
	play_effect SFX_ITEM
	call build_sprites
	ld a, MESSAGE_ROOM
	jp show_message

room_screens:
	.word screen_room_0, screen_room_1, screen_room_2

step_inside:
	call visit_screen
	ld de, FLOOR_Y << 8 | ENTRANCE_X
	jp show_hero_at

; One frame of walking on the floor. Carry is set when he has reached the door.
stroll:
	ld ix, hero
	ld hl, standing_pose
	ld a, (pad_held)
	and PAD_SIDEWAYS
	jr z, 3f
	ld de, -STROLL_SPEED
	ld (ix + HEADING), 0
	bit PAD_LEFT, a
	jr nz, 1f
	ld de, STROLL_SPEED
	set FACES_RIGHT, (ix + HEADING)
	ld a, (ix + POS_X)
	cp FAR_WALL_X
	jr nc, 2f
1:	call shift_x
2:	ld hl, walking_pose
3:	call show_pose
	call build_sprites
	call next_frame
	ld a, (hero + POS_X)
	cp EXIT_X
	ret
