; Off the ground: swimming, the boat, the whirlskiff and the cane.

.include "game.inc"

.equ SURFACING_SPEED, 0x440
.equ SLIP_SPEED, 0xA0
.equ BREATH_PERIOD, 128
.equ LOWEST_FLIGHT, VIEW_HEIGHT - HERO_HEIGHT

swimming:
	handling 0x160, 0x18, 0x0C
flying:
	handling 0x1C0, 0x20, 0x14
cruising:
	handling 0x180, 0x08, 0x08
racing:
	handling 0x280, 0x10, 0x10
slowing:
	handling 0x0A0, 0x10, 0x10

routine enter_water
	play_effect SFX_SPLASH
	ld a, (hero_mount)
	cp MOUNT_BIKE
	call z, lose_bike
	ld hl, 0x100
	call set_speed_y
	ld (ix + STATE), HERO_SWIMMING
	ret

routine swim
	ld iy, swimming
	call glide
	ld hl, swimming_pose
	ld a, (punch_timer)
	or a
	jr z, 1f
	ld hl, swimming_punch_pose
1:	call show_pose
	ld a, (frame_count)
	and BREATH_PERIOD - 1
	call z, breathe_out

; He is out when there is air at his middle and no water a block above; a weed or a hole does not count.
	ld bc, 14 << 8 | 8
	call cell_beside
	ret nz
	ld b, -2
	call cell_beside
	cp CELL_WATER
	ret z
	ld (ix + STATE), HERO_IN_AIR
	bit 7, (ix + SPEED_Y + 1)
	ret z
	ld hl, SURFACING_SPEED
	jp launch_hero

breathe_out:
	ld bc, 4 << 8 | 4
	call point_beside
	ld c, KIND_BUBBLE
	jp throw

; Moves in all four directions with the handling at IY; the jump button is up too.
glide:
	ld a, (pad_held)
	call steer_sideways
	ld a, (pad_held)
	bit PAD_JUMP, a
	jr z, 1f
	ld a, 1 << PAD_UP
1:	ld hl, (hero + SPEED_Y)
	call steer
	call set_speed_y
	call throw_punch
	ld bc, 16 << 8 | 8
	call cell_beside
	jp m, move_hero_freely		; a dive may end inside a rock
	ld a, TOP_LOW
	call move_hero
	ld a, (hero_blocked)
	bit BLOCKED_WALL, a
	ret z

; A corner that stops only his head or his feet is slipped round, so that a gap of one block needs no exact aim.
	call side_ahead
	ld b, TOP_LOW
	call cell_beside
	jp p, 1f
	ld b, HERO_HEIGHT - 1
	call cell_beside
	ret m
	ld hl, SLIP_SPEED
	jp set_speed_y
1:	ld hl, -SLIP_SPEED
	jp set_speed_y

routine fly
	ld iy, flying
	call glide
	call entity_point
	ld a, d
	sub LOWEST_FLIGHT
	cp 8
	jr nc, 1f
	ld (ix + POS_Y), LOWEST_FLIGHT
1:	ld a, (hero_mount)
	cp MOUNT_SKIFF
	jr z, fly_skiff
	ld hl, jumping_pose
	ld a, (punch_timer)
	or a
	jr z, 2f
	ld hl, punching_pose
2:	call show_pose
	ld a, (power)
	cp POWER_CANE
	ret z
	jp take_control

fly_skiff:
	call show_resting_pose
	call can_dive
	ret z
	ld bc, 16 << 8 | 8
	call cell_beside
	cp CELL_WATER
	jp z, crash
	ret

; Once started, the boat keeps going while the view can follow, and the pad only sets its pace. It breaks through
; what can be broken and is wrecked on anything else.
routine sail
	ld a, (pad_held)
	ld b, a
	ld hl, boat_started
	and 1 << PAD_RIGHT
	or (hl)
	ld (hl), a
	ld hl, scroll_flags
	and (hl)			; PAD_RIGHT and OPEN_RIGHT are the same bit
	ld iy, cruising
	jr z, 2f
	bit PAD_LEFT, b
	jr z, 1f
	ld iy, slowing
1:	bit PAD_RIGHT, b
	ld b, a
	jr z, 2f
	ld iy, racing
2:	ld a, b
	call steer_sideways
	call jump_or_fall
	call throw_punch
	ld a, TOP_LOW
	call move_hero
	call show_resting_pose
	ld a, (hero_blocked)
	bit BLOCKED_WALL, a
	ret z
	call ram_blocks
	ret c
	ld a, (scroll_flags)
	bit OPEN_RIGHT, a
	jp nz, wreck
	ret

swimming_pose:
	pose swim, 10
swimming_punch_pose:
	pose swim_punch, 16

routine show_swimming_pose
	ld hl, swimming_pose
	jp show_pose
