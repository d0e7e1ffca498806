#!/usr/bin/python3
"""Whole runs of the programs side by side with numpy + OpenBLAS (bench/peer_numpy.py).

  compare_with_numpy.py [--bin build/release/bin] [--work DIR] [--rows 32766] [--cols 1000]
                        [--components 10] [--threads all,2] [--identical] [--skip-peer]
                        [--size-free [--repeat 1] [--make-shape ../shared/tools/make_shape.py]]

For each thread setting: SHAPEPC and GENCOMP on a synthetic R x C data file at K components,
saving the correlation matrix and the scores; VUZEDI on two sets of 1000 eigenvectors of 1000
variables; SCORECUT keeping K of the C components of SHAPEPC's scores file. "all" leaves
SIZEPCA_THREADS and OPENBLAS_NUM_THREADS unset (every processor); a number sets both. numpy runs
on the threaded OpenBLAS (LD_LIBRARY_PATH=/usr/lib/x86_64-linux-gnu/openblas-pthread), for the
peer alone. --identical also runs SHAPEPC and GENCOMP on one thread and checks that the report,
the correlation file and the scores file are byte for byte those of the threaded run.
--size-free runs SHAPEPC and GENCOMP alone at K = C on the shape data of
../shared/tools/make_shape.py (ten shape factors, the roots after them a bulk of nearly equal
values), also saving the unscaled size-free data, and numpy does the same; --repeat N runs N
pairs (ours, then numpy) and prints the medians. Peak memory is each program's own, read by a
small launcher that starts it.
"""
import argparse
import hashlib
import os
import pathlib
import statistics
import subprocess
import sys

import numpy as np

OPENBLAS_THREADED = "/usr/lib/x86_64-linux-gnu/openblas-pthread"
HERE = pathlib.Path(__file__).resolve().parent


def synthetic_data(path, rows, cols):
    """Log measurements: isometric size on every variable, ten shape factors of falling
    strength, each on the first variable and a block of its own, and a little noise: the leading
    roots are well separated, so that the iteration converges at K = 10."""
    rng = np.random.default_rng(20261231)
    logs = 2.0 + 0.3 * rng.standard_normal((rows, 1)) + 0.05 * rng.standard_normal((rows, cols))
    block = max(1, (cols - 1) // 12)
    for f in range(10):
        score = 0.3 * 0.85**f * rng.standard_normal(rows)
        logs[:, 0] += score
        logs[:, 1 + f * block : 1 + (f + 1) * block] += score[:, None]
    np.savetxt(path, np.exp(logs), fmt="%.7g", newline="\r\n")


def eigenvector_file(path, size, seed):
    q, _ = np.linalg.qr(np.random.default_rng(seed).standard_normal((size, size)))
    np.savetxt(path, q.astype(np.float32), fmt="%.7g", newline="\r\n")


# Started straight from this script (by vfork and exec), a program would report as its peak
# resident size this script's own high-water mark where that is the larger, as it is once the
# script has held a large file; so each run starts from a small process of its own, which times
# it and reads its peak.
LAUNCHER = """
import os, sys, time
start = time.perf_counter()
pid = os.fork()
if pid == 0:
    os.execv(sys.argv[2], sys.argv[2:])
_, status, usage = os.wait4(pid, 0)
elapsed = time.perf_counter() - start
with open(sys.argv[1], "w") as measured:
    measured.write(f"{status} {elapsed} {usage.ru_maxrss}")
"""


def run(command, answers, cwd, env):
    """Wall time and peak memory (KB) of one run; its console goes to console.txt."""
    measured = cwd / "measured.txt"
    with open(cwd / "console.txt", "wb") as console, open(cwd / "errors.txt", "wb") as errors:
        process = subprocess.Popen([sys.executable, "-c", LAUNCHER, str(measured), *command],
                                   cwd=cwd, env=env, stdin=subprocess.PIPE, stdout=console,
                                   stderr=errors)
        process.stdin.write(answers.encode())
        process.stdin.close()
        process.wait()
    status, elapsed, peak = measured.read_text().split()
    if process.returncode != 0 or status != "0":
        sys.exit(f"{command[0]} ended with status {status}: {(cwd / 'errors.txt').read_text()}")
    return float(elapsed), int(peak)


def environment(threads, ours):
    env = dict(os.environ)
    for name in ("SIZEPCA_THREADS", "OMP_NUM_THREADS", "OPENBLAS_NUM_THREADS"):
        env.pop(name, None)
    if ours:
        if threads != "all":
            env["SIZEPCA_THREADS"] = threads
    else:
        env["LD_LIBRARY_PATH"] = OPENBLAS_THREADED
        if threads != "all":
            env["OPENBLAS_NUM_THREADS"] = threads
    return env


def digest(path):
    return hashlib.sha256(path.read_bytes()).hexdigest()


def analysis_answers(data, rows, cols, components, size_free=False):
    answers = ["C", "F", "report.txt", str(data), str(rows), str(cols), "N", "Y", "corr.txt",
               str(components), "Y", "scores.txt"]
    if not size_free:
        return "\n".join(answers + ["C"] * 400) + "\n"
    # A pause after components 4 to K - 1 in the results and in the scores, then the size-free
    # data saved unscaled, with a pause after each variable from the fourth on.
    answers += ["C"] * (2 * max(0, components - 4)) + ["Y", "Y", "N", "sizefree.txt"]
    return "\n".join(answers + ["C"] * max(0, cols - 3)) + "\n"


def shape_data(make_shape, path, rows, cols):
    subprocess.run([sys.executable, make_shape, str(rows), str(cols), str(path)], check=True)


def load():
    return "load " + " ".join(f"{value:.1f}" for value in os.getloadavg())


def size_free_runs(args, binaries, work):
    """SHAPEPC and GENCOMP at K = C with the size-free data, beside numpy doing the same: ours
    and the peer alternated --repeat times, then the medians and the median of the ratios."""
    data = work / f"shape-{args.rows}x{args.cols}.dat"
    if not data.exists():
        print("writing", data)
        shape_data(args.make_shape, data, args.rows, args.cols)
    print(f"{os.cpu_count()} processors; data {data.stat().st_size / 1e6:.0f} MB; K = C")
    for threads in args.threads.split(","):
        print(f"threads: {threads}")
        for program in ("shapepc", "gencomp"):
            folder = work / f"{program}-sizefree-{threads}"
            folder.mkdir(exist_ok=True)
            answers = analysis_answers(data, args.rows, args.cols, args.cols, True)
            pairs = []
            for _ in range(args.repeat):
                print(f"  {load()}")
                ours, memory = run([str(binaries / program)], answers, folder,
                                   environment(threads, True))
                with open(folder / "report.txt", errors="replace") as report:
                    lines = [line.rstrip() for line in report if line.startswith("ROOT")]
                print(f"  {program}: {ours:.2f} s, peak {memory / 1024:.0f} MB; "
                      f"{len(lines)} lines on roots, the last: {lines[-1] if lines else '-'}")
                if not (folder / "sizefree.txt").exists():
                    sys.exit(f"{program} wrote no size-free data")
                if args.skip_peer:
                    continue
                peer, _ = run([sys.executable, str(HERE / "peer_numpy.py"), "analysis", program,
                               str(data), str(args.rows), str(args.cols), str(args.cols),
                               "peer-corr.txt", "peer-scores.txt", "peer-sizefree.txt"], "",
                              folder, environment(threads, False))
                print("   ", (folder / "console.txt").read_text().strip().replace("\n", "\n    "))
                compare(program, ours, peer)
                pairs.append((ours, peer))
            if len(pairs) > 1:
                print(f"  {program}, medians of {len(pairs)} pairs: ours "
                      f"{statistics.median(o for o, _ in pairs):.2f} s, numpy "
                      f"{statistics.median(p for _, p in pairs):.2f} s, ratio "
                      f"{statistics.median(o / p for o, p in pairs):.3f} ({load()})")


def compare(label, ours, peer):
    print(f"  {label}: ours {ours:.2f} s, numpy {peer:.2f} s, ratio {ours / peer:.3f}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bin", default=str(HERE.parent / "build/release/bin"))
    parser.add_argument("--work", default="/tmp/sizepca-peer")
    parser.add_argument("--rows", type=int, default=32766)
    parser.add_argument("--cols", type=int, default=1000)
    parser.add_argument("--components", type=int, default=10)
    parser.add_argument("--threads", default="all,2")
    parser.add_argument("--identical", action="store_true")
    parser.add_argument("--skip-peer", action="store_true")
    parser.add_argument("--size-free", action="store_true")
    parser.add_argument("--repeat", type=int, default=1, help="pairs of size-free runs")
    parser.add_argument("--make-shape", default=str(HERE.parent.parent / "shared/tools/make_shape.py"))
    args = parser.parse_args()

    work = pathlib.Path(args.work)
    work.mkdir(parents=True, exist_ok=True)
    binaries = pathlib.Path(args.bin).resolve()  # the runs start in folders of their own
    if args.size_free:
        size_free_runs(args, binaries, work)
        return
    data = work / f"data-{args.rows}x{args.cols}.dat"
    if not data.exists():
        print("writing", data)
        synthetic_data(data, args.rows, args.cols)
    first, second = work / "first.mat", work / "second.mat"
    if not second.exists():
        eigenvector_file(first, 1000, 1)
        eigenvector_file(second, 1000, 2)
    print(f"{os.cpu_count()} processors; data {data.stat().st_size / 1e6:.0f} MB")

    for threads in args.threads.split(","):
        print(f"threads: {threads}")
        for program in ("shapepc", "gencomp"):
            folder = work / f"{program}-{threads}"
            folder.mkdir(exist_ok=True)
            answers = analysis_answers(data, args.rows, args.cols, args.components)
            ours, memory = run([str(binaries / program)], answers, folder,
                               environment(threads, True))
            print(f"  {program}: {ours:.2f} s, peak {memory / 1024:.0f} MB")
            if args.identical:
                single = work / f"{program}-1"
                single.mkdir(exist_ok=True)
                run([str(binaries / program)], answers, single, environment("1", True))
                for name in ("report.txt", "corr.txt", "scores.txt", "console.txt"):
                    same = digest(single / name) == digest(folder / name)
                    print(f"    {name} on 1 thread and on {threads}: "
                          f"{'identical' if same else 'DIFFERENT'}")
            if not args.skip_peer:
                peer, _ = run([sys.executable, str(HERE / "peer_numpy.py"), "analysis", program,
                               str(data), str(args.rows), str(args.cols), str(args.components),
                               "peer-corr.txt", "peer-scores.txt"], "", folder,
                              environment(threads, False))
                print("   ", (folder / "console.txt").read_text().strip().replace("\n", "\n    "))
                compare(program, ours, peer)

        folder = work / f"vuzedi-{threads}"
        folder.mkdir(exist_ok=True)
        answers = f"angles.txt\n{first}\n1000\n1000\n{second}\n1000\n1000\n"
        ours, _ = run([str(binaries / "vuzedi")], answers, folder, environment(threads, True))
        print(f"  vuzedi 1000 x 1000: {ours:.2f} s")
        if not args.skip_peer:
            peer, _ = run([sys.executable, str(HERE / "peer_numpy.py"), "angles", str(first),
                           str(second), "1000", "1000", "1000", "peer-angles.txt"], "", folder,
                          environment(threads, False))
            print("   ", (folder / "console.txt").read_text().strip().replace("\n", "\n    "))
            compare("vuzedi", ours, peer)

        folder = work / f"scorecut-{threads}"
        folder.mkdir(exist_ok=True)
        scores = work / f"shapepc-{threads}" / "scores.txt"
        answers = f"{scores}\n{args.rows}\n{args.cols}\n{args.components}\nkept.txt\n"
        ours, _ = run([str(binaries / "scorecut")], answers, folder, environment(threads, True))
        values = args.rows * args.cols
        print(f"  scorecut: {ours:.2f} s, {values / ours / 1e6:.0f} M input values/s")


if __name__ == "__main__":
    main()
