#!/usr/bin/env python3
"""Writes the hand-made seed inputs of fuzz/corpus/ (run from anywhere).

Each target reads its input front to back as described at the top of its
source (fuzz/fuzz_*.cpp); the helpers below spell those layouts out. Inputs
kept from fuzzing runs (named by their SHA-1) sit beside these and are not
made here.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def size_field(value, lo, hi):
    """A size: one byte below 0xF0 is the value, else 0xF0 + two bytes."""
    assert lo <= value <= hi
    if value < 0xF0 and value >= lo:
        return bytes([value])
    return b'\xf0' + struct.pack('<H', value - lo)


# --- fuzz_engine ---------------------------------------------------------------
def engine(w, h, size=2, alg=12, transparent=10, colour=0, fast=42, flags=0, seed=1, ticks=3000,
           new_size=2, ticks_after=500, pw=152, ph=112, paints=40, agreement=b''):
    return (size_field(w, 1, 16384) + size_field(h, 1, 16384) +
            bytes([size, alg, transparent, colour, fast, flags]) + struct.pack('<I', seed) +
            struct.pack('<H', ticks) + bytes([new_size]) + struct.pack('<H', ticks_after) +
            size_field(pw, 0, 4096) + size_field(ph, 0, 4096) + bytes([paints]) + agreement)


def agreement(side, threads, params, transparent=10, colour=0, col=0, row=0, grid_rows=16, raw=False):
    """The renderers' agreement: params are fractions 0..1 of the wandering
    range, or doubles taken bit for bit when raw."""
    encoded = b''.join(struct.pack('<d', p) if raw else struct.pack('<I', int(p * 0xFFFFFFFF))
                       for p in params)
    return (bytes([side - 1, threads - 1, 1 if raw else 0]) + encoded + bytes([transparent, colour]) +
            struct.pack('<hh', col, row) + struct.pack('<H', grid_rows))


def screen_change(new_w, new_h, ticks, no_preview_bitmap=False):
    """The screen changes size after the first ticks (0 as a failed
    measurement); follows a full agreement part."""
    flags = 1 | (2 if no_preview_bitmap else 0)
    return (bytes([flags]) + size_field(new_w, 0, 16384) + size_field(new_h, 0, 16384) +
            struct.pack('<H', ticks))


def renders_only(agreement_fields):
    """A one-pixel screen with no ticks and no preview, then the agreement."""
    return engine(1, 1, ticks=0, ticks_after=0, pw=0, ph=0, paints=0, agreement=agreement_fields)


# --- fuzz_settings ---------------------------------------------------------------
def dword(v):
    return b'\x00' + struct.pack('<I', v & 0xFFFFFFFF)


def absent():
    return b'\x01'


def short_dword(data):
    return b'\x02' + bytes([len(data)]) + bytes(data)


def typed(value_type, data):
    return b'\x03' + struct.pack('<I', value_type) + bytes([len(data)]) + bytes(data)


def settings(flags=1, fail_mask=0, values=None, w=200, h=120, seed=7, events=b''):
    if values is None:
        values = [dword(v) for v in (2, 12, 10, 42, 0, 0, 0)]
    assert len(values) == 7
    return (bytes([flags, fail_mask]) + b''.join(values) + size_field(w, 1, 1024) +
            size_field(h, 1, 1024) + struct.pack('<I', seed) + events)


def run(n):
    """n timer events (1..256)."""
    return bytes([0, n - 1])


ESCAPE = bytes([4, 1])
KEY_A = bytes([4, 66])
CLOSE_REQUEST = bytes([5])
SETTINGS_MODE = 16


def slider(op, value):
    return bytes([op, value])


SEEDS = {
    'fuzz_settings': {
        'first_run': settings(flags=0, values=[absent()] * 7, events=run(200) + run(200)),
        'defaults_then_escape': settings(events=run(255) * 2 + ESCAPE + run(255) * 2),
        'out_of_range': settings(values=[dword(v) for v in (300, 15, 0, 200, 99, 2, 1)], w=64, h=48,
                                 events=run(255) * 4),
        'bad_types': settings(values=[dword(5), typed(1, b'ab\x00'), typed(1, b'abcdef\x00'),
                                      short_dword([7]), dword(0), typed(3, b''), dword(1)],
                              events=run(100)),
        'settings_mode_changes': settings(flags=1 | SETTINGS_MODE, w=120, h=90,
                                          events=run(50) + slider(6, 20) + run(80) + slider(7, 11) +
                                          run(100) + bytes([12]) + slider(6, 3) + run(200) +
                                          bytes([13, 15, 7, 13, 14]) + run(255)),
        'denied_and_failing': settings(flags=1 | 2 | 4, fail_mask=0b100,
                                       events=run(60) + CLOSE_REQUEST + run(255)),
        'tiny_screen_fast': settings(values=[dword(v) for v in (20, 0, 10, 50, 3, 1, 1)], w=1, h=1,
                                     events=run(255) * 6 + KEY_A + run(50)),
    },
    'fuzz_engine': {
        'hd_default': engine(1920, 1080, ticks=3000),
        'small_all_patterns': engine(100, 60, size=20, alg=0, flags=1, ticks=4000, new_size=0,
                                     paints=80),
        'tall_rings_masked': engine(10, 2000, size=0, alg=11, ticks=2000, new_size=20),
        'wide_huge_sprite': engine(16384, 200, size=20, alg=1, flags=2, ticks=10, new_size=255,
                                   pw=4096, ph=10, paints=12),
        'out_of_range_settings': engine(640, 480, size=200, alg=77, transparent=255, colour=200,
                                        fast=255, ticks=500, new_size=29, pw=11, ph=300, paints=30),
        'one_pixel': engine(1, 1, size=29, alg=0, ticks=400, new_size=30, pw=0, ph=0, paints=20),
        'agree_scheme9_threads': renders_only(agreement(97, 3, (0.3, 0.6, 0.9), colour=9, col=7, row=2)),
        'agree_scheme2_odd_side': renders_only(agreement(33, 1, (0.1, 0.5, 0.2), transparent=7, colour=2)),
        'screen_shrinks_to_nothing': engine(320, 200, size=10, alg=4, ticks=600, ticks_after=300, paints=30,
                                            agreement=agreement(8, 1, (0.5, 0.5, 0.5)) +
                                            screen_change(0, 0, 400, no_preview_bitmap=True)),
        'screen_turns_tall': engine(200, 100, size=20, alg=11, ticks=300, ticks_after=300,
                                    agreement=agreement(8, 1, (0.5, 0.5, 0.5)) + screen_change(100, 3000, 500)),
        'agree_raw_extremes': renders_only(agreement(20, 2, (1e300, -0.0, 5e-324), transparent=255, colour=11,
                                                     raw=True)),
    },
    # monitors, widths and heights, Size Algorithm Fast Transparent, seed,
    # faults (kind, use), events.
    'fuzz_faults': {
        'two-monitors-strip-refused': bytes([1, 120, 90, 80, 60, 4, 1, 30, 7, 1, 2, 3, 4, 2, 3, 1, 4, 2,
                                             0, 100, 1, 0, 200]),
        'hollow-strip-then-escape': bytes([0, 200, 150, 4, 1, 30, 7, 9, 9, 9, 9, 1, 4, 1, 0, 50, 1, 0, 255,
                                           0, 255]),
        'no-monitor-display-change': bytes([0, 100, 100, 4, 1, 30, 7, 5, 5, 5, 5, 1, 0, 1, 0, 50, 4, 0, 0, 100, 1]),
        'draw-out-of-memory': bytes([2, 60, 50, 70, 40, 90, 30, 2, 1, 50, 7, 7, 7, 7, 7, 1, 7, 30, 0, 255,
                                     0, 255, 0, 255]),
        'unseen-silent-timer': bytes([1, 100, 80, 100, 80, 4, 1, 30, 7, 3, 3, 3, 3, 2, 2, 3, 3, 2, 6, 0, 4, 1,
                                      0, 100, 6, 1, 0, 100, 1]),
        'window-not-open': bytes([0, 50, 50, 4, 1, 30, 7, 1, 1, 1, 1, 1, 5, 1]),
    },
    'fuzz_cmdline': {
        'saver': b'/s',
        'settings_handle': b'/c:1234',
        'preview': b'/p 3345678',
        'preview_hex': b'-P 0x00FE12AB',
        'quoted': b'"/p" "  $7fffffff" extra',
        'negative': b'/p -2147483648',
        'junk': b'xa\t\x01"a b""" 12g',
    },
}

if __name__ == '__main__':
    for target, seeds in SEEDS.items():
        folder = os.path.join(HERE, 'corpus', target)
        os.makedirs(folder, exist_ok=True)
        for name, data in seeds.items():
            with open(os.path.join(folder, name), 'wb') as f:
                f.write(data)
