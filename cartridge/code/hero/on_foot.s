; Walking, jumping, crouching, riding the bike and climbing.
;
; A held jump rises 57 pixels from a stand and 70 at full speed, and carries him over six blocks.

.include "game.inc"

.equ GRAVITY, 0x30
.equ RELEASED_GRAVITY, 4 * GRAVITY	; cuts a jump short when the button is let go
.equ FALL_LIMIT, 0x400
.equ GRACE_FRAMES, 6		; a jump counts this long after an edge and this long before a landing
.equ CLIMB_SPEED, 0x140
.equ LADDER_MIDDLE, 8

walking:
	handling 0x200, 0x40, 0x20
in_air:
	handling 0x200, 0x30, 0x14
riding:
	handling 0x300, 0x20, 0x10

routine go_on_foot
	ld a, (power)
	cp POWER_CANE
	jr nz, 1f
	ld (ix + STATE), HERO_FLYING
	ret
1:	call grab_ladder
	ret z
	call steer_on_foot
	call jump_or_fall
	call throw_punch
	ld a, TOP_UPRIGHT
	call move_hero
	ld a, (hero_mount)
	or a
	call nz, ram_blocks
	call choose_stance
	ld bc, 14 << 8 | 8
	call cell_beside
	cp CELL_WATER
	jp z, enter_water
	ret

; On the ground he coasts while he crouches or punches.
steer_on_foot:
	ld a, (pad_held)
	ld b, a
	ld iy, riding
	ld a, (hero_mount)
	or a
	jr nz, 2f
	ld iy, in_air
	ld a, (hero_grounded)
	or a
	jr z, 2f
	ld iy, walking
	ld a, (punch_timer)
	or a
	jr nz, 1f
	bit PAD_DOWN, b
	jr z, 2f
1:	ld b, 0
2:	ld a, b
	jp steer_sideways

; Starts a jump if one is wished for and allowed, else applies gravity.
routine jump_or_fall
	ld hl, hero_footing
	ld a, (hero_grounded)
	call renew_grace
	ld b, a
	ld hl, jump_wish
	ld a, (pad_pressed)
	and 1 << PAD_JUMP
	call renew_grace
	jr z, gravitate
	inc b
	dec b
	jr z, gravitate
	xor a
	ld (hl), a
	ld (hero_footing), a
	play_effect SFX_JUMP
	ld hl, (hero + SPEED_X)
	bit 7, h
	call nz, negate
	srl h
	rr l
	srl h
	rr l
	ld de, JUMP_SPEED
	add hl, de
	call negate
	jp set_speed_y

gravitate:
	ld hl, (hero + SPEED_Y)
	ld de, GRAVITY
	bit 7, h
	jr z, falling
	ld a, (hero_launched)
	ld b, a
	ld a, (pad_held)
	and 1 << PAD_JUMP
	or b
	jr nz, 1f
	ld e, RELEASED_GRAVITY
1:	add hl, de
	jp set_speed_y
falling:
	xor a
	ld (hero_launched), a
	add hl, de
	ld a, h
	cp FALL_LIMIT >> 8
	jp c, set_speed_y
	ld hl, FALL_LIMIT
	jp set_speed_y

; The countdown at HL starts afresh if A is not 0 and runs down otherwise. A = its value, with Z set by it.
renew_grace:
	or a
	jr z, 1f
	ld (hl), GRACE_FRAMES + 1
1:	ld a, (hl)
	or a
	ret z
	dec (hl)
	ld a, (hl)
	ret

; Throws him up at the speed -HL, whatever the button does.
routine launch_hero
	call negate
	call set_speed_y
	ld (ix + STATE), HERO_IN_AIR
	ld a, 1
	ld (hero_launched), a
	ret

choose_stance:
	ld b, HERO_IN_AIR
	ld hl, jumping_pose
	ld a, (hero_grounded)
	or a
	jr z, 2f
	ld b, HERO_CROUCHING
	ld hl, crouching_pose
	ld a, (pad_held)
	bit PAD_DOWN, a
	jr z, 1f
	ld a, TOP_LOW
	ld (hero_top), a
	jr 2f
1:	ld b, HERO_WALKING
	ld hl, walking_pose
	ld a, (ix + SPEED_X)
	or (ix + SPEED_X + 1)
	jr nz, 2f
	ld b, HERO_IDLE
	ld hl, standing_pose
2:	ld (ix + STATE), b
	ld a, (hero_mount)
	or a
	jp nz, show_resting_pose
	ld a, (punch_timer)
	or a
	jp z, show_pose
	ld hl, punching_pose
	jp show_pose

; Up takes hold of a ladder before him, down of one under his feet. Z if he did.
grab_ladder:
	ld a, (pad_held)
	and 1 << PAD_UP | 1 << PAD_DOWN
	ld bc, (HERO_HEIGHT - 1) << 8 | LADDER_MIDDLE
	dec a
	jr z, 1f
	inc b
	dec a
	ret nz
1:	call point_beside
	call ladder_at
	ret nz
	ld a, e
	and 0xF0
	ld (ix + POS_X), a
	ld (ix + STATE), HERO_CLIMBING
	ld hl, 0
	call set_speed_x
	xor a
	ld (hero_mount), a
	ld (hero_grounded), a
	ld (punch_timer), a
	ret

routine climb
	ld a, (pad_pressed)
	bit PAD_JUMP, a
	jr nz, jump_off_ladder
	ld hl, climbing_pose
	call show_pose
	ld a, (pad_held)
	ld hl, -CLIMB_SPEED
	ld b, 0
	rra
	jr c, 1f
	ld hl, CLIMB_SPEED
	ld b, HERO_HEIGHT
	rra
	jr c, 1f
	and PAD_SIDEWAYS >> 2
	jr nz, let_go
	inc (ix + FRAME_TIMER)		; at rest his picture stands still
	ret
1:	call set_speed_y
	ld c, LADDER_MIDDLE
	call cell_beside
	jp p, 2f
	inc b
	dec b
	ret z
	jr let_go
2:	call move_hero_freely
	ld bc, (HERO_HEIGHT - 1) << 8 | LADDER_MIDDLE
	call point_beside
	ld a, d
	cp VIEW_HEIGHT
	ret nc
	call ladder_at
	ret z
	inc d
	call ladder_at
	ret z
	bit 7, (ix + SPEED_Y + 1)
	jr nz, let_go
	ld bc, 8 << 8 | LADDER_MIDDLE	; going down he may hang from its last rung
	call point_beside
	call ladder_at
	ret z
let_go:
	ld (ix + STATE), HERO_IN_AIR
	ld hl, 0
	jp set_speed_y

jump_off_ladder:
	play_effect SFX_JUMP
	ld hl, JUMP_SPEED * 3 / 4
	jp launch_hero

crouching_pose:
	pose crouch, 16
table punching_pose
	pose punch, 16
climbing_pose:
	pose climb, 8
