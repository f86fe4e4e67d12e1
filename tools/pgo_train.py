#!/usr/bin/env python3
"""Build steps of tmk's profile-guided optimisation (called from cli/CMakeLists.txt).

  pgo_train.py generate GEN_PROGRAM CPU LINES LABELS OUT [STYLE]
      writes a training program with bench/perf/gen_program.py (in STYLE, default plain; "forward" is
      the plain style naming labels ahead, --forward 0.5) and moves its tmk.asm to OUT.
  pgo_train.py train --program TMK_PROFILE --dir DIR --header HEADER --rename FROM=TO ...
                     --object SOURCE ... --listing SOURCE ...
      assembles each --object source with an object file and each --listing source with a listing
      and an object file, all in DIR/training; then copies the profile from DIR/raw to DIR/use, with
      the instrumented targets' folder names in each file name changed to the optimised targets'
      (GCC names a profile after its object file's path). HEADER is rewritten only when the profile
      changed, so an unchanged profile does not recompile tmk.

Neither step fails the build: a failure is reported and leaves no profile (tmk is then built without
one), or an empty training program. Many sources contain lines with errors on purpose, so tmk's exit
status is not looked at.
"""

import argparse
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile

RUN_SECONDS = 120


def warn(text):
    print("pgo_train: warning: " + text, file=sys.stderr)


def generate(args):
    generator, cpu, lines, labels, out = args[:5]
    style = args[5] if len(args) > 5 else "plain"
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with tempfile.TemporaryDirectory(dir=os.path.dirname(out)) as work:
        try:
            options = ["--style", "plain", "--forward", "0.5"] if style == "forward" else ["--style", style]
            subprocess.run([sys.executable, generator, cpu, lines, labels, work] + options, check=True,
                           stdout=subprocess.DEVNULL, timeout=RUN_SECONDS)
            os.replace(os.path.join(work, "tmk.asm"), out)
            return
        except (OSError, subprocess.SubprocessError) as error:
            warn("no %s training program: %s" % (cpu, error))
    open(out, "w").close()


def remove_profiles(folder):
    os.makedirs(folder, exist_ok=True)
    for name in os.listdir(folder):
        if name.endswith(".gcda"):
            os.remove(os.path.join(folder, name))


def digest(folder):
    hashed = hashlib.sha256()
    for name in sorted(os.listdir(folder)):
        hashed.update(name.encode() + b"\0")
        with open(os.path.join(folder, name), "rb") as data:
            hashed.update(data.read())
    return hashed.hexdigest()


def train(argv):
    parser = argparse.ArgumentParser(prog="pgo_train.py train")
    parser.add_argument("--program", required=True)
    parser.add_argument("--dir", required=True)
    parser.add_argument("--header", required=True)
    parser.add_argument("--rename", action="append", default=[])
    parser.add_argument("--object", nargs="*", default=[])
    parser.add_argument("--listing", nargs="*", default=[])
    args = parser.parse_args(argv)
    raw = os.path.join(args.dir, "raw")
    use = os.path.join(args.dir, "use")
    work = os.path.join(args.dir, "training")
    # Counts add up in existing files: start from none. A profile of older code must not survive a
    # failure either (GCC rejects a profile that does not match the code).
    remove_profiles(raw)
    remove_profiles(use)
    os.makedirs(work, exist_ok=True)
    # The listing's date would make the profile differ from one run to the next.
    environment = dict(os.environ, SOURCE_DATE_EPOCH="1700000000")
    runs = [(s, False) for s in args.object] + [(s, True) for s in args.listing]
    failed = 0
    for source, listing in runs:
        command = [args.program, source, "-H", "out.obj", "-E", "out.err"]
        if listing:
            command += ["-L", "out.lst"]
        try:
            # Errors in the sources are expected; only a crash or a hang counts as a failure.
            status = subprocess.run(command, cwd=work, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL, env=environment,
                                    timeout=RUN_SECONDS).returncode
            if status < 0:
                failed += 1
                warn("%s ended by signal %d on %s" % (args.program, -status, source))
        except (OSError, subprocess.SubprocessError) as error:
            failed += 1
            warn("%s on %s: %s" % (args.program, source, error))
    renames = [tuple(r.split("=", 1)) for r in args.rename]
    copied = 0
    for name in os.listdir(raw):
        if not name.endswith(".gcda"):
            continue
        target = name
        for old, new in renames:
            target = target.replace("#" + old + "#", "#" + new + "#")
        shutil.copyfile(os.path.join(raw, name), os.path.join(use, target))
        copied += 1
    if copied == 0:
        warn("no profile recorded; tmk is built without one")
    elif failed:
        warn("%d of %d training runs failed; the profile covers the rest" % (failed, len(runs)))
    text = "// Profile %s\n" % digest(use)
    try:
        with open(args.header) as header:
            if header.read() == text:
                return
    except OSError:
        pass
    with open(args.header, "w") as header:
        header.write(text)


def fall_back(argv, error):
    """After an unexpected error: no profile, and a header that tmk's files can include."""
    warn("training failed (%s); tmk is built without a profile" % error)
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--dir")
    parser.add_argument("--header")
    args, _ = parser.parse_known_args(argv)
    if args.dir:
        remove_profiles(os.path.join(args.dir, "use"))
    if args.header:
        with open(args.header, "w") as header:
            header.write("// No profile\n")


def main():
    if len(sys.argv) in (7, 8) and sys.argv[1] == "generate":
        generate(sys.argv[2:])
    elif len(sys.argv) > 1 and sys.argv[1] == "train":
        try:
            train(sys.argv[2:])
        except Exception as error:  # pylint: disable=broad-except
            fall_back(sys.argv[2:], error)
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main())
