#!/usr/bin/env python3
"""synth.py RECIPE.json OUT.wav: turns a sound recipe into a mono 16-bit WAV (44.1 kHz).

A recipe is a list of voices mixed together. A voice plays either one tone ("freq", optionally sliding
exponentially to "sweep" over its "duration") or a melody ("notes": "C5:1 E5:0.5 R:0.5 [C4,E4,G4]:2",
lengths in beats at the recipe's "tempo"; brackets make a chord). Waves: sine, triangle, square, saw, noise,
bell (a sine with a decaying octave-and-a-fifth partial). Every note has an ADSR envelope
("adsr": [attack s, decay s, sustain level, release s]); a one-pole low-pass ("lowpass": Hz) softens bright
waves, and may sweep ("lowpass": [from Hz, to Hz] over the note, for whooshes); "highpass": Hz thins
noise into hats and hiss; "glide": a ratio bends every note of a melody (2.0 rises an octave over the note);
"vibrato": [Hz, cents], "tremolo": [Hz, depth 0-1] and "gain" shape a voice. The mix may pass an echo ("echo": {delay, feedback,
mix}) and is normalised so its peak sits at the recipe's "peak" (default 0.85 of full scale): no clipping.
With "loop": true the tails that run past the end wrap round to the start, so the piece loops seamlessly;
the last 1.5 ms are bent onto the first sample, so the wrap has no step. Otherwise the last 5 ms fade out so
no sound ends with a click.
"""
import json
import math
import random
import struct
import sys
import wave

RATE = 44100
NOTE_INDEX = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def note_frequency(name):
    """'A4' -> 440.0; sharps as 'C#5', flats as 'Bb4'."""
    letter, rest = name[0].upper(), name[1:]
    semitone = NOTE_INDEX[letter]
    while rest and rest[0] in "#b":
        semitone += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    midi = 12 * (int(rest) + 1) + semitone
    return 440.0 * 2 ** ((midi - 69) / 12)


def parse_notes(text, beat):
    """Returns (start s, length s, [frequencies]) per note; 'R' is a rest."""
    events, time = [], 0.0
    for token in text.split():
        pitch, _, length = token.partition(":")
        seconds = float(length or 1) * beat
        if pitch != "R":
            names = pitch.strip("[]").split(",")
            events.append((time, seconds, [note_frequency(n) for n in names]))
        time += seconds
    return events, time


def envelope(t, length, adsr):
    """Amplitude at t seconds into a note held for `length`; the release follows the hold."""
    attack, decay, sustain, release = adsr
    if t < 0:
        return 0.0
    if t < length:
        if t < attack:
            return t / attack
        if t < attack + decay:
            return 1.0 - (1.0 - sustain) * (t - attack) / decay
        return sustain
    held = envelope(min(length, t) - 1e-9, length, adsr) if length > 0 else 0.0
    r = t - length
    return held * (1.0 - r / release) if r < release else 0.0


def oscillator(wave_name, phase, rng):
    p = phase % 1.0
    if wave_name == "sine":
        return math.sin(2 * math.pi * p)
    if wave_name == "triangle":
        return 4 * abs(p - 0.5) - 1
    if wave_name == "square":
        return 1.0 if p < 0.5 else -1.0
    if wave_name == "saw":
        return 2 * p - 1
    if wave_name == "noise":
        return rng.uniform(-1, 1)
    raise ValueError("unknown wave " + wave_name)


def render_note(buffer, start, length, freqs, voice, rng):
    adsr = voice.get("adsr", [0.01, 0.05, 0.7, 0.08])
    adsr = [max(adsr[0], 0.003), max(adsr[1], 0.001), adsr[2], max(adsr[3], 0.005)]
    wave_name = voice.get("wave", "sine")
    gain = voice.get("gain", 0.5) / math.sqrt(len(freqs))
    sweep = voice.get("sweep")
    glide = voice.get("glide")
    vib_rate, vib_cents = voice.get("vibrato", [0, 0])
    trem_rate, trem_depth = voice.get("tremolo", [0, 0])
    cutoff = voice.get("lowpass")
    cut_from, cut_to = (cutoff if isinstance(cutoff, list) else [cutoff, cutoff]) if cutoff else (None, None)
    hp = voice.get("highpass")
    hp_alpha = 1.0 - math.exp(-2 * math.pi * hp / RATE) if hp else 0.0
    total = length + adsr[3]
    first = int(start * RATE)
    for f0 in freqs:
        target = sweep if sweep else (f0 * glide if glide else None)
        phase, state, hp_state = rng.random(), 0.0, 0.0
        alpha = 1.0 - math.exp(-2 * math.pi * cut_from / RATE) if cut_from else 1.0
        for i in range(int(total * RATE)):
            t = i / RATE
            progress = min(t / length, 1.0)
            f = f0 * (target / f0) ** progress if target else f0
            if vib_cents:
                f *= 2 ** (vib_cents * math.sin(2 * math.pi * vib_rate * t) / 1200)
            phase += f / RATE
            if wave_name == "bell":
                partial = math.exp(-t * 9) * 0.35 * math.sin(2 * math.pi * phase * 3.0)
                sample = math.sin(2 * math.pi * phase) + partial
            else:
                sample = oscillator(wave_name, phase, rng)
            if cut_from != cut_to and i % 32 == 0:
                hz = cut_from * (cut_to / cut_from) ** progress
                alpha = 1.0 - math.exp(-2 * math.pi * hz / RATE)
            state += alpha * (sample - state)
            out = state
            if hp:
                hp_state += hp_alpha * (out - hp_state)
                out -= hp_state
            if trem_depth:
                out *= 1.0 - trem_depth * 0.5 * (1.0 - math.cos(2 * math.pi * trem_rate * t))
            index = first + i
            if index >= len(buffer):
                buffer.extend([0.0] * (index - len(buffer) + 1))
            buffer[index] += out * gain * envelope(t, length, adsr)


def synthesise(recipe):
    rng = random.Random(recipe.get("seed", 1))
    beat = 60.0 / recipe.get("tempo", 120)
    buffer = []
    for voice in recipe["voices"]:
        offset = voice.get("start", 0.0)
        if "notes" in voice:
            events, _ = parse_notes(voice["notes"], beat)
            for start, length, freqs in events:
                render_note(buffer, offset + start, length * voice.get("legato", 0.9), freqs, voice, rng)
        else:
            render_note(buffer, offset, voice["duration"], [voice.get("freq", 440.0)], voice, rng)
    length = recipe.get("length")
    if recipe.get("bars"):
        length = recipe["bars"] * recipe.get("beatsPerBar", 4) * beat
    frames = int(length * RATE) if length else len(buffer)
    buffer.extend([0.0] * max(0, frames - len(buffer)))
    echo = recipe.get("echo")
    if echo:
        delay = int(echo["delay"] * RATE)
        wet = buffer[:]
        extra = int(frames * 0.5) if not recipe.get("loop") else 0
        wet.extend([0.0] * extra)
        for i in range(delay, len(wet)):
            wet[i] += wet[i - delay] * echo["feedback"]
        buffer = [d + (w - d) * echo["mix"] for d, w in zip(buffer + [0.0] * extra, wet)]
    if recipe.get("loop"):
        out = buffer[:frames]
        for i in range(frames, len(buffer)):
            out[i % frames] += buffer[i]
        seam = min(64, frames // 2)
        if seam > 1:  # bend the end onto the first sample, so the wrap has no step
            step = out[0] - out[-1]
            for i in range(seam):
                out[frames - seam + i] += step * (i + 1) / seam
    else:
        out = buffer[: max(frames, 1)]
        while len(out) > 1 and abs(out[-1]) < 1e-5:  # trim silent tail left by the echo
            out.pop()
        fade = min(len(out), int(0.005 * RATE))
        for i in range(fade):
            out[len(out) - fade + i] *= 1.0 - (i + 1) / fade
    peak = max((abs(s) for s in out), default=0.0)
    target = recipe.get("peak", 0.85)
    scale = target / peak if peak > 0 else 0.0
    return [s * scale for s in out]


def main():
    if len(sys.argv) != 3:
        sys.stderr.write("usage: synth.py RECIPE.json OUT.wav\n")
        return 2
    try:
        with open(sys.argv[1], encoding="utf-8") as f:
            recipe = json.load(f)
        samples = synthesise(recipe)
    except (OSError, ValueError, KeyError, TypeError, IndexError) as error:
        sys.stderr.write("synth: %s: %s\n" % (sys.argv[1], error))
        return 1
    with wave.open(sys.argv[2], "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767)) for s in samples))
    return 0


if __name__ == "__main__":
    sys.exit(main())
