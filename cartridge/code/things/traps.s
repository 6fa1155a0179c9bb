; The castles' machinery. IX is the entity.

.include "game.inc"

.equ BLOCK_SIZE, 16
.equ CRUSHER_REST, 70		; and its data
.equ CRUSHER_LANDED, 24
.equ CRUSHER_RISE_STEP, 8
.equ CRUSHER_REACH, SPARE	; blocks that the head hangs below its rest
.equ DRIP_PERIOD, 20

; A crusher is made of blocks and the entity is its head. Each move takes two changes, the new head and then the
; place it left, and a phase is repeated until its change has been accepted.
routine work_crusher
	ld a, (ix + TIMER)
	or a
	jr z, 1f
	dec (ix + TIMER)
	ret
1:	ld a, (ix + PHASE)
	ld hl, crusher_phases
	jp jump_table

crusher_phases:
	.word mount_crusher, lower_head, extend_shaft, raise_head, clear_below_head

.equ PHASE_LOWER, 1
.equ PHASE_EXTEND, 2
.equ PHASE_RAISE, 3
.equ PHASE_CLEAR, 4

; The list gives a point half a block above the head.
entry mount_crusher
	ld de, BLOCK_SIZE / 2 << 8
	call shift_y
rest:
	ld a, (ix + DATA)
	add a, CRUSHER_REST
	ld b, PHASE_LOWER
; Goes on with the phase B after A frames.
next_phase:
	ld (ix + TIMER), a
	ld (ix + PHASE), b
	ret

entry lower_head
	ld bc, BLOCK_SIZE << 8
	call cell_beside
	jr nz, landed
	ld a, d
	cp VIEW_HEIGHT
	jr nc, landed
	ld de, BLOCK_SIZE << 8
	call move_head
	ret c
	inc (ix + CRUSHER_REACH)
	xor a
	ld b, PHASE_EXTEND
	jr next_phase
landed:
	ld a, (ix + CRUSHER_REACH)
	or a
	jr z, rest
	play_effect SFX_THUD
	ld a, CRUSHER_LANDED
	ld b, PHASE_RAISE
	jr next_phase

entry extend_shaft
	ld b, -BLOCK_SIZE
	call claim_beside
	ret c
	ld bc, block_crusher_shaft
	call change_block
	xor a
	ld b, PHASE_LOWER
	jr next_phase

entry raise_head
	ld de, -BLOCK_SIZE << 8
	call move_head
	ret c
	xor a
	ld b, PHASE_CLEAR
	jr next_phase

entry clear_below_head
	ld b, BLOCK_SIZE
	call claim_beside
	ret c
	call empty_block
	dec (ix + CRUSHER_REACH)
	jr z, rest
	ld a, CRUSHER_RISE_STEP
	ld b, PHASE_RAISE
	jr next_phase

; Draws the head DE further down and moves there. Carry is set if that has to wait.
move_head:
	push de
	ld b, d
	call claim_beside
	pop de
	ret c
	ld bc, block_crusher_head
	call change_block
	call shift_y
	or a
	ret

; Claims the block B below the head.
claim_beside:
	ld c, 0
	call point_beside
	jp claim_block

; Lets drops fall along a pipe whose length in cells is the data. They sweep along it, so there is always a way past.
routine work_shower
	inc (ix + TIMER)
	ld a, (ix + TIMER)
	sub DRIP_PERIOD
	ret c
	ld (ix + TIMER), a
	ld a, (ix + PHASE)
	add a, 5
	cp (ix + DATA)
	jr c, 1f
	and 1
1:	ld (ix + PHASE), a
	add a, a
	add a, a
	add a, a
	ld c, a
	ld b, 0
	call point_beside
	ld c, KIND_DROP
	call throw
	ret nz
	play_effect SFX_BUBBLE
	ret
