#!/usr/bin/env python3
"""Kelvaro beside msieve and yafu on balanced semiprimes, by size.

    peer_compare.py --kelvaro "CMD" [--baseline "CMD"] [--msieve PATH]
                    [--yafu PATH] [--yafu-plan] [--siqs-bench PATH]
                    [--sizes 60,65,70,75,80 | --numbers FILE]
                    [--repeats R] [--timeout SECONDS]

The numbers are siqs_bench's seeded balanced semiprimes (--list): three at
each size, two at 80 digits.  Each number is given to every program in turn
(the order rotates, so that a change in the machine's load falls on all of
them alike), each run in a fresh scratch directory (msieve and yafu write
files to the current one, and yafu resumes from a siqs.dat it finds there).
The time is the CPU time (user + system) of the whole process, from wait4.
Every program's factors must multiply to the number and agree with the
others'; a run killed by a signal (this msieve build stops with SIGILL on
processors without the instructions it was built for, from about 65 digits)
is reported and left out of the totals, and the comparison goes on.

CMD is the Kelvaro command without the number, e.g.
"build-rel/kelvaro --parallel=1" (or "build-rel/kelvaro" before that option
exists); the number is appended as its last argument.  msieve runs as
`msieve -q -t 1 N`, yafu as `echo "siqs(N)" | yafu -threads 1` (its sieve
alone).  A program whose path is not given is skipped.

--numbers FILE takes the numbers of a file (one a line, e.g. a class of
bench/gen_big_numbers.py) as one class instead; --yafu-plan runs yafu's whole
plan, `factor(N)`, for numbers that are not balanced; --baseline runs another
Kelvaro command beside the first (an older build), reported as "baseline".
"""
import argparse
import os
import re
import shlex
import signal
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent


def numbers_for(siqs_bench, size, count):
    out = subprocess.run([siqs_bench, "--list", "--count", str(count), str(size)],
                         check=True, capture_output=True, text=True).stdout
    return [int(line.split()[1]) for line in out.splitlines() if line.strip()]


def expand(text):
    """The prime factors of a Kelvaro line's right side, p^e written out."""
    factors = []
    for term in re.split(r"[*\s]+", text.strip()):
        if not term:
            continue
        base, _, exponent = term.partition("^")
        factors += [int(base)] * int(exponent or 1)
    return factors


def parse_kelvaro(n, out):
    for line in out.splitlines():
        head, sep, tail = line.partition(":")
        if sep and head.strip() == str(n):
            if "(" in tail:
                return None  # a part left whole
            return expand(tail)
    return None


def parse_msieve(n, out):
    found = [int(m.group(2)) for m in re.finditer(r"^(p|prp)\d+: (\d+)\s*$", out, re.M)]
    if re.search(r"^c\d+: ", out, re.M):
        return None
    return found or None


def parse_yafu(n, out):
    found = [int(m.group(2)) for m in re.finditer(r"^(P|PRP)\d+ = (\d+)\s*$", out, re.M)]
    if re.search(r"^C\d+ = ", out, re.M):
        return None
    return found or None


def label(size):
    return f"{size} digits" if isinstance(size, int) else str(size)


class Program:
    def __init__(self, name, argv_for, stdin_for, parse):
        self.name, self.argv_for, self.stdin_for, self.parse = name, argv_for, stdin_for, parse


def run(program, n, timeout):
    """(cpu seconds, factors or None, note) of one run in a fresh directory."""
    with tempfile.TemporaryDirectory(prefix="peer_compare_") as scratch:
        out_path = Path(scratch) / "stdout"
        with open(out_path, "w+b") as out:
            stdin = program.stdin_for(n)
            process = subprocess.Popen(program.argv_for(n), cwd=scratch,
                                       stdin=subprocess.PIPE if stdin else subprocess.DEVNULL,
                                       stdout=out, stderr=subprocess.STDOUT,
                                       start_new_session=True)
            if stdin:
                process.stdin.write(stdin.encode())
                process.stdin.close()
            deadline = time.monotonic() + timeout
            timed_out = False
            while True:
                pid, status, usage = os.wait4(process.pid, os.WNOHANG)
                if pid:
                    break
                if time.monotonic() > deadline:
                    os.killpg(process.pid, signal.SIGKILL)
                    timed_out = True
                    pid, status, usage = os.wait4(process.pid, 0)
                    break
                time.sleep(0.005)
            process.returncode = 0  # reaped here, not by Popen
            out.seek(0)
            text = out.read().decode(errors="replace")
    cpu = usage.ru_utime + usage.ru_stime
    if timed_out:
        return cpu, None, f"timed out after {timeout:.0f} s"
    if os.WIFSIGNALED(status):
        number = os.WTERMSIG(status)
        name = signal.Signals(number).name
        extra = " (Illegal instruction: the binary needs an instruction this CPU lacks)" \
            if number == signal.SIGILL else ""
        return cpu, None, f"killed by {name}{extra}"
    factors = program.parse(n, text)
    if factors is None:
        return cpu, None, f"no complete factorisation in its output (exit {os.WEXITSTATUS(status)})"
    product = 1
    for f in factors:
        product *= f
    if product != n:
        return cpu, None, f"factors {factors} do not multiply to n"
    return cpu, sorted(factors), ""


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--kelvaro", required=True, help="the Kelvaro command, without the number")
    parser.add_argument("--baseline", help="another Kelvaro command to time beside it")
    parser.add_argument("--msieve", help="path of msieve")
    parser.add_argument("--yafu", help="path of yafu")
    parser.add_argument("--yafu-plan", action="store_true",
                        help="run yafu's factor(N) rather than siqs(N)")
    parser.add_argument("--numbers", help="a file of numbers, one a line: one class")
    parser.add_argument("--siqs-bench", default=str(HERE.parent / "build-rel/bench/siqs_bench"),
                        help="siqs_bench, which lists the seeded numbers")
    parser.add_argument("--sizes", default="60,65,70,75,80",
                        help="digit counts, comma-separated (default 60,65,70,75,80)")
    parser.add_argument("--count", type=int, default=0,
                        help="numbers per size (default 3, and 2 at 80 digits and past)")
    parser.add_argument("--repeats", type=int, default=3)
    parser.add_argument("--timeout", type=float, default=600, help="seconds a run may take")
    args = parser.parse_args()

    # The runs start in scratch directories: paths relative to here resolved.
    def command(text):
        argv = shlex.split(text)
        if os.sep in argv[0]:
            argv[0] = os.path.abspath(argv[0])
        return argv

    kelvaro = command(args.kelvaro)
    args.msieve = args.msieve and os.path.abspath(args.msieve)
    args.yafu = args.yafu and os.path.abspath(args.yafu)
    programs = [Program("kelvaro", lambda n: kelvaro + [str(n)], lambda n: None, parse_kelvaro)]
    if args.baseline:
        baseline = command(args.baseline)
        programs.append(Program("baseline", lambda n: baseline + [str(n)], lambda n: None,
                                parse_kelvaro))
    if args.msieve:
        programs.append(Program("msieve", lambda n: [args.msieve, "-q", "-t", "1", str(n)],
                                lambda n: None, parse_msieve))
    if args.yafu:
        verb = "factor" if args.yafu_plan else "siqs"
        programs.append(Program("yafu", lambda n: [args.yafu, "-threads", "1"],
                                lambda n: f"{verb}({n})\n", parse_yafu))
    classes = []
    if args.numbers:
        with open(args.numbers) as f:
            classes.append((Path(args.numbers).stem,
                            [int(line) for line in f.read().split() if line]))
    else:
        for size in [int(s) for s in args.sizes.split(",") if s]:
            count = args.count or (2 if size >= 80 else 3)
            classes.append((size, numbers_for(args.siqs_bench, size, count)))

    for p in programs:
        stdin = p.stdin_for("N")
        feed = f"echo {shlex.quote(stdin.strip())} | " if stdin else ""
        print(f"# {p.name}: {feed}{shlex.join(p.argv_for('N'))}")
    print(f"# {args.repeats} repeats, CPU time (user + system) of the whole process", flush=True)
    failures = 0
    summary = []
    for size, numbers in classes:
        times = {p.name: [[] for _ in numbers] for p in programs}
        broken = {p.name: [None] * len(numbers) for p in programs}
        disagreements = 0
        rotation = 0
        for repeat in range(args.repeats):
            for i, n in enumerate(numbers):
                answers = {}
                order = programs[rotation % len(programs):] + programs[:rotation % len(programs)]
                rotation += 1
                for program in order:
                    if broken[program.name][i] is not None:
                        continue  # it failed on this number: not run again
                    cpu, factors, note = run(program, n, args.timeout)
                    if factors is None:
                        broken[program.name][i] = note
                        print(f"{label(size)} #{i + 1}: {program.name} FAILED: {note} "
                              f"after {cpu:.2f} s CPU; n = {n}", flush=True)
                        continue
                    times[program.name][i].append(cpu)
                    answers[program.name] = factors
                if len(set(map(tuple, answers.values()))) > 1:
                    disagreements += 1
                    print(f"{label(size)} #{i + 1}: factors DISAGREE: {answers}", flush=True)
                line = "  ".join(f"{name} {times[name][i][-1]:.2f}s"
                                 for name in answers)
                print(f"{label(size)} #{i + 1} repeat {repeat + 1}: {line}", flush=True)
        failures += disagreements
        summary.append((size, numbers, times, broken, disagreements))

    print()
    names = [p.name for p in programs]
    header = f"{'class':>8} {'numbers':>7}" + "".join(f" {name + ' s':>10}" for name in names)
    for other in names[1:]:
        header += f" {'kelvaro/' + other:>15}"
    print("Per class: sum over its numbers of the median CPU time of each; a ratio is over the")
    print("numbers both programs finished (their count in brackets when not all).")
    print(header + "  check")
    for size, numbers, times, broken, disagreements in summary:
        medians = {name: [statistics.median(t) if t else None for t in times[name]]
                   for name in names}
        row = f"{size:>8} {len(numbers):>7}"
        for name in names:
            done = [m for m in medians[name] if m is not None]
            cell = f"{sum(done):.2f}" if len(done) == len(numbers) else \
                (f"{sum(done):.2f}[{len(done)}]" if done else "failed")
            row += f" {cell:>10}"
        for other in names[1:]:
            both = [i for i in range(len(numbers))
                    if medians["kelvaro"][i] is not None and medians[other][i] is not None]
            if not both:
                row += f" {'-':>15}"
                continue
            ratio = sum(medians["kelvaro"][i] for i in both) / sum(medians[other][i] for i in both)
            cell = f"{ratio:.2f}" + ("" if len(both) == len(numbers) else f"[{len(both)}]")
            row += f" {cell:>15}"
        notes = []
        if disagreements:
            notes.append(f"{disagreements} disagreements")
        for name in names:
            crashed = [b for b in broken[name] if b is not None]
            if crashed:
                notes.append(f"{name} failed on {len(crashed)}: {crashed[0]}")
                if name == "kelvaro":
                    failures += len(crashed)
        print(row + "  " + ("; ".join(notes) if notes else "factors agree"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
