; Things that go round a centre: the flame, and the chain of balls. IX is the entity.

.include "game.inc"

.equ CIRCLE_FACTORS, 0x06CA	; sine and cosine for each of the 65 angles of an octant
.equ QUARTER_TURN, 128
.equ ANGLE_STEP, 2
.equ FLAME_RADIUS_BIT, 5
.equ FLAME_RADIUS, 1 << FLAME_RADIUS_BIT
.equ CENTRE_FINE_X, DATA
.equ CENTRE_FINE_Y, HITS
.equ LINK_RADIUS, 8
.equ LINK_START_ANGLE, 0xC0
.equ SWING_FRAMES, 96
.equ SWING_BACKWARD, SPARE
.equ CHAIN_LENGTH, 8

routine circle
	ld a, FLAME_RADIUS
	bit AWAKE, (ix + FLAGS)
	call z, take_centre
	call scroll_centre_y
	ld de, (scroll_speed_x)
	ld a, d
	or e
	jr z, turn_flame
	call scroll_centre_x
	ld a, (in_rooms)
	dec a
	jp nz, note_stage_scroll
	call carry_centre_page
turn_flame:
	ld de, ANGLE_STEP
	call turn_by
	ld a, (ix + PAGE_X)
	cp 1
	jp mark_passed_flame

	fixed 05DEB
; A stage is taken to scroll right, where no carry means that the centre has passed the view's left side. For a
; leftward stage the host corrects the flags here and at the next entry.
entry note_stage_scroll
	jr c, 1f
	inc (ix + CENTRE_PAGE_X)
1:	jp turn_flame

	fixed 05E08
entry mark_passed_flame
	jr nz, 1f
	set EXPENDABLE, (ix + FLAGS)
1:	ret

	floating
; The first ball swings round its anchor and each other one round the ball before it, a little later.
routine swing
	bit AWAKE, (ix + FLAGS)
	jr nz, 1f
	ld (ix + ANGLE), LINK_START_ANGLE
	call follow_scroll
	ld a, LINK_RADIUS
	jp take_centre			; enough for the frame that also loaded all eight
1:	ld a, (ix + FOLLOWER)
	or a
	jr nz, 2f
	call scroll_centre_y
	ld de, (scroll_speed_x)
	call scroll_centre_x
	call carry_centre_page
	jr 3f
2:	ld hl, (chain_link)
	ld (ix + CENTRE_X), l
	ld (ix + CENTRE_Y), h
	ld hl, (chain_link + 2)
	ld (ix + CENTRE_PAGE_X), l
	ld (ix + CENTRE_PAGE_Y), h
3:	call swing_step
	call turn_by
	ld l, (ix + POS_X)
	ld h, (ix + POS_Y)
	ld (chain_link), hl
	ld l, (ix + PAGE_X)
	ld h, (ix + PAGE_Y)
	ld (chain_link + 2), hl
	dec l
	ret nz
	set EXPENDABLE, (ix + FLAGS)
	ret

; DE = this frame's change of angle.
swing_step:
	ld de, 0
	ld a, (ix + TIMER)
	or a
	jr z, 1f
	dec (ix + TIMER)
	ret
1:	ld e, ANGLE_STEP
	ld a, (ix + SWING_BACKWARD)
	or a
	jr z, 2f
	ld de, -ANGLE_STEP
2:	cpl
	ld b, a
	inc (ix + PHASE)
	ld a, (ix + PHASE)
	sub SWING_FRAMES
	ret nz
	ld (ix + PHASE), a
	ld (ix + SWING_BACKWARD), b
	ret

; A blow breaks off the ball that it meets and all those beyond it.
routine strike_chain
	call defeat
	push ix
	ld b, CHAIN_LENGTH - 1
1:	ld de, ENTITY_SIZE
	add ix, de
	ld a, (ix + KIND)
	cp KIND_CHAIN
	call z, become_puff
	djnz 1b
	pop ix
	ret

; The place where the entity was put becomes its centre, and A its radius.
take_centre:
	set AWAKE, (ix + FLAGS)
	ld (ix + RADIUS), a
	ld a, (ix + FINE_X)
	ld (ix + CENTRE_FINE_X), a
	ld a, (ix + FINE_Y)
	ld (ix + CENTRE_FINE_Y), a
	ld a, (ix + POS_X)
	ld (ix + CENTRE_X), a
	ld a, (ix + POS_Y)
	ld (ix + CENTRE_Y), a
	ld a, (ix + PAGE_X)
	ld (ix + CENTRE_PAGE_X), a
	ld a, (ix + PAGE_Y)
	ld (ix + CENTRE_PAGE_Y), a
	ret

; Adds DE to the centre's x and leaves the sum's carry.
scroll_centre_x:
	ld l, (ix + CENTRE_FINE_X)
	ld h, (ix + CENTRE_X)
	add hl, de
	ld (ix + CENTRE_FINE_X), l
	ld (ix + CENTRE_X), h
	ret

; Follows scroll_centre_x, for a scroll in either direction.
carry_centre_page:
	sbc a, a
	bit 7, d
	jr z, 1f
	inc a
1:	add a, (ix + CENTRE_PAGE_X)
	ld (ix + CENTRE_PAGE_X), a
	ret

; Moves the centre with the vertical scroll, by way of the entity's own y.
scroll_centre_y:
	ld hl, (scroll_speed_y)
	ld a, h
	or l
	ret z
	call negate
	ex de, hl
	call y_from_centre
	ld a, (ix + FINE_Y)
	ld (ix + CENTRE_FINE_Y), a
	ld a, (ix + POS_Y)
	ld (ix + CENTRE_Y), a
	ld a, (ix + PAGE_Y)
	ld (ix + CENTRE_PAGE_Y), a
	ret

; Adds DE to the angle and puts the entity at that point of its circle.
turn_by:
	ld l, (ix + ANGLE)
	ld h, (ix + ANGLE + 1)
	add hl, de
	ld a, h
	and 1
	ld h, a
	ld (ix + ANGLE), l
	ld (ix + ANGLE + 1), h
	push hl
	ld de, QUARTER_TURN
	add hl, de
	call scaled_sine
	ld a, (ix + CENTRE_FINE_X)
	ld (ix + FINE_X), a
	ld a, (ix + CENTRE_X)
	ld (ix + POS_X), a
	ld a, (ix + CENTRE_PAGE_X)
	ld (ix + PAGE_X), a
	call shift_x
	pop hl
	call scaled_sine

; Puts the entity DE below its centre.
y_from_centre:
	ld a, (ix + CENTRE_FINE_Y)
	ld (ix + FINE_Y), a
	ld a, (ix + CENTRE_Y)
	ld (ix + POS_Y), a
	ld a, (ix + CENTRE_PAGE_Y)
	ld (ix + PAGE_Y), a
	jp shift_y

; DE = the radius times the sine of the angle HL, in whole pixels. Both radii are powers of two.
routine scaled_sine
	ld c, h
	ld a, l
	or a
	jp p, 1f
	neg
1:	cp QUARTER_TURN / 2 + 1
	jr c, 2f
	cpl				; beyond the octant it is the cosine of what is left to the quarter
	inc a
2:	ccf
	rla
	ld e, a
	ld d, 0
	ld hl, CIRCLE_FACTORS
	add hl, de
	ld e, d
	ld a, (hl)
	rrca
	rrca
	rrca
	and FLAME_RADIUS - 1
	bit FLAME_RADIUS_BIT, (ix + RADIUS)
	jr nz, 3f
	rrca
	rrca
	and LINK_RADIUS - 1
3:	ld d, a
	bit 0, c
	ret z
	neg
	ld d, a
	ret
