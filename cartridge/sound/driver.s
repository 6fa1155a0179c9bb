; The sound driver. It keeps all its state in 0xC110-0xC1F7 and needs no set-up, so it also runs on its own on a
; machine that was just reset. The streams that it plays are described in generator/music.py.

        .include "macros.inc"
        .include "data.inc"

        .equ REQUEST,         0xC110
        .equ EFFECT_PRIORITY, 0xC113    ; of the effect that is playing
        .equ SHOWER_RUNS,     0xC114
        .equ RECORDS,         0xC118    ; four for the song, then an effect's tone, an effect's noise, and the shower
        .equ RECORD_SIZE,     32
        .equ RECORD_COUNT,    7
        .equ SONG_RECORDS,    4

        .equ NO_REQUEST,      0x80
        .equ SOUND_COUNT,     0x33
        .equ A_SONG,          0x80      ; in place of a priority
        .equ PSG,             0x7F

; A channel record.
        .equ FLAGS,           0
        .equ LATCH,           1         ; of its channel on the chip
        .equ UNIT,            2         ; frames in one step of a note's length
        .equ STREAM,          3
        .equ VIBRATO,         6
        .equ ENVELOPE,        7         ; from 1
        .equ VOLUME,          8
        .equ LENGTH,          10        ; frames
        .equ ELAPSED,         12
        .equ ENVELOPE_STEP,   14
        .equ NOTE_PERIOD,     16        ; 0 in a rest
        .equ PERIOD,          18        ; with sweep and vibrato
        .equ SWEEP,           20
        .equ ATTENUATION,     22
        .equ FIELDS_SIZE,     23        ; the game keeps things of its own in the bytes after these

; The bits of FLAGS.
        .equ ACTIVE,          7
        .equ OWN_NOISE,       6         ; its notes are drums
        .equ MUTED,           2         ; runs on unheard while an effect has its channel

        .equ REST,            0x80
        .equ FIRST_COMMAND,   0xE0
        .equ SILENT,          15
        .equ VOLUME_LATCH,    0x10
        .equ TONE_2,          0xC0
        .equ NOISE,           0xE0
        .equ NOISE_BY_TONE_2, 0xE7
        .equ VIBRATO_DELAY,   12

        .section .at0984F

; One frame of sound. Keeps IY and the alternate registers.
routine sound_update
        call take_sound_request
        call mute_covered_records
        ld ix,RECORDS
        ld b,RECORD_COUNT
next_record:
        push bc
        bit ACTIVE,(ix+FLAGS)
        call nz,run_record
        ld de,RECORD_SIZE
        add ix,de
        pop bc
        djnz next_record

; A song's record that is idle and not covered keeps its channel silent, however the last sound on it was stopped.
        ld hl,RECORDS
        ld a,0x80+VOLUME_LATCH+SILENT
        ld b,SONG_RECORDS
next_channel:
        ld c,a
        ld a,(hl)
        and (1<<ACTIVE)|(1<<MUTED)
        ld a,c
        jr nz,channel_in_use
        out (PSG),a
channel_in_use:
        add a,0x20
        add hl,de
        djnz next_channel
        ret

; Starts the sound asked for. A value that names none stops everything, and stays.
routine take_sound_request
        ld a,(REQUEST)
        cp NO_REQUEST
        ret z
        sub NO_REQUEST+1
        cp SOUND_COUNT
        jr nc,stop_all
        ld hl,REQUEST
        ld (hl),NO_REQUEST
        ld hl,sound_table
        call look_up
        ld a,(hl)
        inc hl
        cp A_SONG
        jr c,start_effect
        jr z,start_song
        ld (SHOWER_RUNS),a
        jr start_voices
start_song:
        push hl
        call stop_all
        pop hl
        jr start_voices
start_effect:
        ld c,a
        ld a,(EFFECT_PRIORITY)
        cp c
        jr z,start_voices
        ret nc
        ld a,c
        ld (EFFECT_PRIORITY),a

; HL = a count, then for each voice its record, flags, latch and stream.
start_voices:
        ld c,(hl)
next_voice:
        inc hl
        ld e,(hl)
        inc hl
        ld d,(hl)
        inc hl
        push de
        pop ix
        xor a
        ld b,FIELDS_SIZE
clear_field:
        ld (de),a
        inc de
        djnz clear_field
        ld a,(hl)
        ld (ix+FLAGS),a
        inc hl
        ld a,(hl)
        ld (ix+LATCH),a
        inc hl
        ld a,(hl)
        ld (ix+STREAM),a
        inc hl
        ld a,(hl)
        ld (ix+STREAM+1),a
        inc (ix+LENGTH)                 ; so that the first frame reads the first note
        dec c
        jr nz,next_voice
        ret

routine stop_all
        ld hl,REQUEST+1
        ld de,REQUEST+2
        ld bc,RECORDS+RECORD_COUNT*RECORD_SIZE-REQUEST-2
        ld (hl),0
        ldir
        ret

; HL = word A of the table at HL. Changes DE.
routine look_up
        ld e,a
        ld d,0
        add hl,de
        add hl,de
        ld a,(hl)
        inc hl
        ld h,(hl)
        ld l,a
        ret

; Works out afresh which records have lost their channel to an effect.
mute_covered_records:
        ld a,(RECORDS+4*RECORD_SIZE)
        ld hl,RECORDS+1*RECORD_SIZE
        call mute_if_active
        ld a,(RECORDS+6*RECORD_SIZE)
        ld hl,RECORDS+2*RECORD_SIZE
        call mute_if_active
        ld hl,RECORDS+5*RECORD_SIZE
        call mute_if_active
        or (hl)
        ld hl,RECORDS+3*RECORD_SIZE
mute_if_active:
        res MUTED,(hl)
        bit ACTIVE,a
        ret z
        set MUTED,(hl)
        ret

; One frame of the record at IX.
routine run_record
        ld l,(ix+ELAPSED)
        ld h,(ix+ELAPSED+1)
        inc hl
        ld (ix+ELAPSED),l
        ld (ix+ELAPSED+1),h
        ld e,(ix+LENGTH)
        ld d,(ix+LENGTH+1)
        or a
        sbc hl,de
        call nc,read_note
        call step_envelope
        call step_pitch
        bit MUTED,(ix+FLAGS)
        ret nz

        ld c,(ix+LATCH)
        bit OWN_NOISE,(ix+FLAGS)
        jr nz,send_attenuation
        ld a,c
        cp NOISE
        jr nz,send_period
        ld a,TONE_2+VOLUME_LATCH+SILENT ; the third tone only sets the noise's pitch
        out (PSG),a
        ld c,TONE_2
send_period:
        ld l,(ix+PERIOD)
        ld h,(ix+PERIOD+1)
        ld a,l
        and 0x0F
        or c
        out (PSG),a
        add hl,hl
        add hl,hl
        add hl,hl
        add hl,hl
        ld a,h
        and 0x3F
        out (PSG),a
send_attenuation:
        ld a,(ix+LATCH)
        or VOLUME_LATCH
        or (ix+ATTENUATION)
        out (PSG),a
        ret

step_envelope:
        ld a,(ix+NOTE_PERIOD)
        or (ix+NOTE_PERIOD+1)
        jr z,fall_silent
        ld a,(ix+ENVELOPE)
        ld hl,sound_envelopes-2
        call look_up
        ld e,(ix+ENVELOPE_STEP)
        add hl,de
        ld a,(hl)
        inc hl
        bit 7,(hl)                      ; the mark after the last step, which holds
        jr nz,apply_volume
        inc (ix+ENVELOPE_STEP)
apply_volume:
        add a,SILENT
        sub (ix+VOLUME)
        cp SILENT
        jr c,set_attenuation
fall_silent:
        ld a,SILENT
set_attenuation:
        ld (ix+ATTENUATION),a
        ret

; A sweep moves the period on every frame. Without one, vibrato rocks a held note by one period each way.
step_pitch:
        ld a,(ix+SWEEP)
        ld l,(ix+PERIOD)
        ld h,(ix+PERIOD+1)
        or a
        jr nz,add_to_period
        or (ix+VIBRATO)
        ret z
        ld a,(ix+ELAPSED)
        cp VIBRATO_DELAY
        ret c
        ld l,(ix+NOTE_PERIOD)
        ld h,(ix+NOTE_PERIOD+1)
        and 4
        rrca
        dec a
add_to_period:
        ld e,a
        rla
        sbc a,a
        ld d,a
        add hl,de
        ld a,h
        and 0xFC
        ret nz                          ; beyond the chip's ten bits
        ld (ix+PERIOD),l
        ld (ix+PERIOD+1),h
        ret

; Reads the stream up to and including its next note, with BC as the pointer.
routine read_note
        ld c,(ix+STREAM)
        ld b,(ix+STREAM+1)
read_byte:
        ld a,(bc)
        inc bc
        cp FIRST_COMMAND
        jr c,not_a_command
        call run_command
        jr read_byte
not_a_command:
        sub REST
        jr nc,start_note
        add a,REST
        ld e,a
        ld d,0
        ld h,d
        ld l,d
        ld a,(ix+UNIT)
add_unit:
        add hl,de
        dec a
        jr nz,add_unit
        ld (ix+LENGTH),l
        ld (ix+LENGTH+1),h
        jr read_byte

; A = the note, or 0 for a rest.
start_note:
        ld (ix+STREAM),c
        ld (ix+STREAM+1),b
        ld c,a
        ld hl,sound_periods
        call look_up
        ld (ix+NOTE_PERIOD),l
        ld (ix+NOTE_PERIOD+1),h
        ld (ix+PERIOD),l
        ld (ix+PERIOD+1),h
        ld (ix+ELAPSED),d
        ld (ix+ELAPSED+1),d
        ld (ix+ENVELOPE_STEP),d
        ld a,(ix+LATCH)
        cp NOISE
        ret nz
        ld a,c
        or a
        ret z
        ld l,NOISE_BY_TONE_2
        bit OWN_NOISE,(ix+FLAGS)
        jr z,set_noise
        ld hl,sound_drums-2
        call look_up
        ld (ix+ENVELOPE),h
set_noise:
        bit MUTED,(ix+FLAGS)
        ret nz
        ld a,l
        out (PSG),a
        ret

; Each command gets the byte after it in A, already passed.
run_command:
        sub FIRST_COMMAND
        ld hl,commands
        call look_up
        ld a,(bc)
        inc bc
        jp (hl)

entry sound_op_unit
        ld (ix+UNIT),a
        ret
entry sound_op_volume
        ld (ix+VOLUME),a
        ret
entry sound_op_envelope
        ld (ix+ENVELOPE),a
        ret
entry sound_op_vibrato
        ld (ix+VIBRATO),a
        ret
entry sound_op_sweep
        ld (ix+SWEEP),a
        ret
entry sound_op_goto
        ld e,a
        ld a,(bc)
        ld b,a
        ld c,e
        ret

; Leaves read_note and run_record in one go: the record has nothing more to send.
entry sound_op_end
        pop hl
        pop hl
        ld (ix+FLAGS),0
        ld (ix+ATTENUATION),SILENT
        push ix
        pop hl
        ld de,RECORDS+SONG_RECORDS*RECORD_SIZE
        or a
        sbc hl,de
        ret c
        xor a
        ld (EFFECT_PRIORITY),a
        ret

commands:
        .word sound_op_unit, sound_op_volume, sound_op_end, sound_op_envelope, sound_op_vibrato, sound_op_goto
        .word sound_op_sweep
