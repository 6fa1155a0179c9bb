; Every kind of entity. A list may name any number; those that have no row here vanish.

.include "game.inc"

.equ CREATURE, 1 << SLEEPS
.equ RIGHTWARD, 1 << SLEEPS | 1 << STARTS_RIGHT
.equ FIXTURE, 1 << SLEEPS
.equ LOOSE, 0
.equ EFFECT, 1 << INTANGIBLE
.equ CIRCLING, 1 << SELF_PLACED
.equ VARIED, 1 << HAS_VARIANT

.macro record number, does, touched, struck, left, right, traits, speed, partner, period, width, height
	.org kind_table + (\number) * KIND_RECORD_SIZE
	.word \does, \touched, \struck, \left, \right
	.byte \speed, \partner, \period, 1 << KNOWN | \traits, \width, \height
.endm

; A kind that looks the way it is heading. `struck` is 0 if blows pass through it.
.macro kind number, look, does, touched, struck, traits, speed=0, period=10, width=16, height=16
	record \number, \does, \touched, \struck, anim_\look\()_left, anim_\look\()_right, \traits, \speed, 0, \period, \width, \height
.endm

; A creature that has one kind for each heading.
.macro twin number, look, does, traits, speed, partner, struck=defeat
	record \number, \does, harm_hero, \struck, anim_\look, anim_\look, \traits, \speed, \partner, 10, 16, 16
.endm

; A kind without a picture.
.macro unseen number, does, touched, traits
	record \number, \does, \touched, 0, 0, 0, \traits, 0, 0, 0, 16, 16
.endm

.macro piece number, look, does, touched, traits
	kind \number, \look, \does, \touched, 0, \traits, 0, 6, 8, 8
.endm

.macro goal number
	kind \number, goal, do_nothing, win_level, 0, FIXTURE
.endm

table kind_table
	piece KIND_SHOT, shot, fly_shot, 0, EFFECT
	kind KIND_CART, cart, tumble, 0, 0, EFFECT
	piece KIND_BUBBLE, bubble, rise_bubble, 0, EFFECT
	piece KIND_BOLT, bolt, fall_until_ground, harm_hero, LOOSE
	piece KIND_DROP, drop, fall_until_ground, harm_hero, LOOSE
	piece KIND_CLOD, ball, fall_until_ground, harm_hero, LOOSE
	piece KIND_DEBRIS, debris_0, tumble, 0, EFFECT
	piece KIND_DEBRIS+1, debris_1, tumble, 0, EFFECT
	piece KIND_DEBRIS+2, debris_2, tumble, 0, EFFECT
	unseen 0x10, work_crusher, harm_hero, FIXTURE
	unseen 0x15, work_shower, 0, FIXTURE|EFFECT
	kind 0x1C, boss, fight, touch_boss, strike_boss, CREATURE, 0x90, 12, 24, 32
	goal 0x1D
	goal 0x1E
	goal 0x1F
	twin 0x20, wave_flier_left, weave, CREATURE, 0x80, 0x36
	kind 0x23, looper, loop, harm_hero, defeat, CREATURE, 0x40
	kind KIND_CHAIN, ball, swing, harm_hero, strike_chain, CIRCLING, 0, 10, 8, 8
	kind KIND_PUFF, puff, fade_puff, 0, 0, EFFECT, 0, 5
	kind 0x2C, leaper, leap, harm_hero, defeat, CREATURE
	twin 0x2D, flier_left, shuttle, CREATURE, 0x80, 0x33
	twin 0x2E, wave_swimmer_left, weave, CREATURE, 0x60, 0x35
	kind KIND_HOPPER, hopper_sit, sit, harm_hero, defeat, CREATURE
	twin 0x30, swimmer_left, shuttle, CREATURE, 0x60, 0x34
	twin 0x31, looper_left, loop, CREATURE, 0x40, 0x32
	twin 0x32, looper_right, loop, RIGHTWARD, 0x40, 0x31
	twin 0x33, flier_right, shuttle, RIGHTWARD, 0x80, 0x2D
	twin 0x34, swimmer_right, shuttle, RIGHTWARD, 0x60, 0x30
	twin 0x35, wave_swimmer_right, weave, RIGHTWARD, 0x60, 0x2E
	twin 0x36, wave_flier_right, weave, RIGHTWARD, 0x80, 0x20
	kind KIND_HOPPER_JUMPING, hopper_jump, hop, harm_hero, defeat, CREATURE
	kind KIND_BAG, bag, wait_for_taker, take_bag, 0, FIXTURE
	kind 0x3D, flame, circle, harm_hero, 0, CIRCLING, 0, 8
	twin 0x3E, patroller_left, patrol, CREATURE|VARIED, 0x80, 0x3F
	twin 0x3F, patroller_right, patrol, RIGHTWARD|VARIED, 0x80, 0x3E
	kind KIND_STORM, storm, stalk, harm_hero, defeat, CREATURE, 0xC0, 12, 24
	kind KIND_STORM_STRIKING, storm, strike_lightning, harm_hero, defeat, CREATURE, 0, 3, 24
	goal KIND_GOAL
	goal 0x45
	kind 0x4C, portal, do_nothing, enter_portal, 0, FIXTURE
	kind 0x4D, sign, do_nothing, read_sign, 0, FIXTURE
	kind KIND_LIFE, life, settle, take_life, 0, FIXTURE
	kind KIND_BRACELET, bracelet, settle, take_bracelet, 0, FIXTURE
	goal 0x50
	goal 0x51
	kind 0x52, glow, do_nothing, 0, 0, FIXTURE|EFFECT
	goal 0x53
	kind 0x54, walker, walk, harm_hero, defeat, CREATURE, 0x60
	kind 0x55, bouncer, bounce, harm_hero, defeat, CREATURE, 0x80
	kind 0x57, guard, keep_guard, harm_hero, defeat, CREATURE, 0x70, 8
	twin 0x3E+VARIANT_STEP, spiky_left, patrol, CREATURE, 0x80, 0x3F, 0
	twin 0x3F+VARIANT_STEP, spiky_right, patrol, RIGHTWARD, 0x80, 0x3E, 0
	.org kind_table + KIND_LIMIT * KIND_RECORD_SIZE
