; How the creatures behave. IX is the entity and IY its kind's record; TIMER starts at 0.

.include "game.inc"

.equ HOP_WAIT, 70
.equ HOP_SPEED, -0x2F0
.equ BOUNCE_SPEED, -0x2C0
.equ LEAP_WAIT, 90
.equ LEAP_FRAMES, 65
.equ LEAP_PULL, 0x24
.equ CHARGE_SPEED, 0x120
.equ CHARGE_RANGE, 72
.equ STORM_WAIT, 130
.equ STORM_WARNING, 36
.equ STORM_REST, 70
.equ PUFF_FRAMES, 20
.equ DEFEAT_POINTS, 0x0200

; Loops along: two swings a quarter apart.
routine loop
	call cruise
	ex de, hl
	ld a, (ix + TIMER)
	add a, 16
	call swing_speed
	add hl, de
	call set_speed_x

; Goes along on a wave.
routine weave
	ld a, (ix + TIMER)
	inc (ix + TIMER)
	call swing_speed
	call set_speed_y

; Goes to and fro between walls.
routine shuttle
	jp turn_at_walls

; Walks on, over any edge.
routine walk
	call turn_at_walls
	jp fall

; Patrols, and charges when the hero stands near on the same floor.
routine keep_guard
	call cruise
	ld a, (hero + POS_Y)
	add a, 16
	sub (ix + POS_Y)
	cp 16
	jr nc, patrol
	ld a, (hero + POS_X)
	sub (ix + POS_X)
	bit FACES_RIGHT, (ix + HEADING)
	jr nz, 1f
	neg
1:	cp CHARGE_RANGE
	ld hl, CHARGE_SPEED
	call c, head_off

; Walks to and fro on its platform.
routine patrol
	call walk
	ret nc
	call front_side
	ld b, (iy + K_HEIGHT)
	call cell_beside
	jp p, turn_round
	ret

routine bounce
	call walk
	ret nc
	ld hl, BOUNCE_SPEED
	jp set_speed_y

routine sit
	call face_hero
	call fall
	inc (ix + TIMER)
	ld a, (ix + TIMER)
	cp HOP_WAIT
	ret c
	ld hl, HOP_SPEED
	call set_speed_y
	ld a, KIND_HOPPER_JUMPING
	jp become

routine hop
	call fall
	ret nc
	ld a, KIND_HOPPER
	jp become

; Lurks in its pool, leaps straight up and comes back to the same place.
routine leap
	ld hl, 0
	inc (ix + TIMER)
	ld a, (ix + TIMER)
	sub LEAP_WAIT
	jp c, set_speed_y
	ld hl, -(LEAP_FRAMES - 1) / 2 * LEAP_PULL
	jp z, set_speed_y
	cp LEAP_FRAMES - 1
	jr c, 1f
	ld (ix + TIMER), 0
1:	ld l, (ix + SPEED_Y)
	ld h, (ix + SPEED_Y + 1)
	ld de, LEAP_PULL
	add hl, de
	jp set_speed_y

; The storm drifts after the hero, making up its mind every 32 frames, and then stops to strike.
routine stalk
	ld a, (ix + TIMER)
	and 31
	call z, face_hero
	call cruise
	inc (ix + TIMER)
	ld a, (ix + TIMER)
	cp STORM_WAIT
	ret c
	ld hl, 0
	call set_speed_x
	ld a, KIND_STORM_STRIKING
	jp become

routine strike_lightning
	inc (ix + TIMER)
	ld a, (ix + TIMER)
	cp STORM_REST
	jr z, 1f
	cp STORM_WARNING
	ret nz
	play_effect SFX_THUNDER
	ld bc, 12 << 8 | 8
	call point_beside
	ld c, KIND_BOLT
	call throw
	ret nz
	ld (iy + SPEED_Y + 1), 2
	ret
1:	ld a, KIND_STORM
	jp become

; What a blow does to most creatures.
routine defeat
	play_effect SFX_DEFEAT
	ld de, DEFEAT_POINTS
	call add_score
routine become_puff
	ld hl, 0
	call set_speed_x
	call set_speed_y
	ld a, KIND_PUFF
	jp become

routine fade_puff
	inc (ix + TIMER)
	ld a, (ix + TIMER)
	cp PUFF_FRAMES
	ret c
	jp remove_entity

; Flies through everything until it has left the view.
routine tumble
	jp pull_down

routine fall_until_ground
	call pull_down
	ld bc, 6 << 8 | 4
	call cell_beside
	ret p
	jp remove_entity

routine rise_bubble
	ld hl, -0xC0
	call set_speed_y
	ld bc, 4
	call cell_beside
	cp CELL_WATER
	ret z
	jp remove_entity
