#!/usr/bin/python3
"""The large run beside the machine's limits for the same work, measured in one run.

  large_run_limits.py [--bin build/release/bin] [--work DIR] [--rows 32766] [--cols 1000]
                      [--components 10] [--repeat 3] [--products 618]

SHAPEPC and GENCOMP on the synthetic data of compare_with_numpy.py (K components, the
correlation matrix and the scores saved), at the default thread count, against the sum of four
limits: `cat` of the data file (from the page cache), a float64 Z'Z of the R x C data in numpy
on threaded OpenBLAS, a memory copy of the C x C working matrix once per matrix-vector product
of the iteration (--products), and a `dd` of as many bytes as the run wrote (its files and its
console's text, which goes to a file). Each figure is the median of --repeat runs; the load
average is printed before and after, since a loaded machine slows every figure.
"""
import argparse
import os
import pathlib
import statistics
import subprocess
import sys
import time

from compare_with_numpy import HERE, analysis_answers, environment, run, synthetic_data

NUMPY_LIMITS = """
import sys, time
import numpy as np
rows, cols, products, repeat = map(int, sys.argv[1:])
z = np.random.default_rng(1).standard_normal((rows, cols))
times = []
for _ in range(repeat):
    start = time.perf_counter(); z.T @ z; times.append(time.perf_counter() - start)
working = np.ones((cols, cols), dtype=np.float32)
copy = np.empty_like(working)
copies = []
for _ in range(repeat):
    start = time.perf_counter()
    for _ in range(products):
        np.copyto(copy, working)
    copies.append(time.perf_counter() - start)
print(sorted(times)[len(times) // 2], sorted(copies)[len(copies) // 2])
"""


def timed(command, repeat, **kwargs):
    times = []
    for _ in range(repeat):
        start = time.perf_counter()
        subprocess.run(command, check=True, **kwargs)
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def load():
    return "load %.1f %.1f %.1f" % os.getloadavg()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bin", default=str(HERE.parent / "build/release/bin"))
    parser.add_argument("--work", default="/tmp/sizepca-peer")
    parser.add_argument("--rows", type=int, default=32766)
    parser.add_argument("--cols", type=int, default=1000)
    parser.add_argument("--components", type=int, default=10)
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--products", type=int, default=618)
    args = parser.parse_args()

    work = pathlib.Path(args.work)
    work.mkdir(parents=True, exist_ok=True)
    data = work / f"data-{args.rows}x{args.cols}.dat"
    if not data.exists():
        print("writing", data)
        synthetic_data(data, args.rows, args.cols)
    print(f"{os.cpu_count()} processors; data {data.stat().st_size / 1e6:.0f} MB; {load()}")

    cat = timed(["cat", str(data)], args.repeat, stdout=subprocess.DEVNULL)
    numpy = subprocess.run(
        [sys.executable, "-c", NUMPY_LIMITS, str(args.rows), str(args.cols), str(args.products),
         str(args.repeat)], check=True, capture_output=True, text=True,
        env=environment("all", False)).stdout.split()
    gram, copies = float(numpy[0]), float(numpy[1])

    for program in ("shapepc", "gencomp"):
        folder = work / f"{program}-limits"
        folder.mkdir(exist_ok=True)
        answers = analysis_answers(data, args.rows, args.cols, args.components)
        times = [run([str(pathlib.Path(args.bin).resolve() / program)], answers, folder,
                     environment("all", True))[0] for _ in range(args.repeat)]
        # The console's text goes to a file as well (console.txt): it is written like the rest.
        written = sum((folder / name).stat().st_size
                      for name in ("report.txt", "corr.txt", "scores.txt", "console.txt"))
        dd = timed(["dd", "if=/dev/zero", f"of={folder / 'dd.out'}", "bs=1M",
                    f"count={max(1, written >> 20)}", "status=none"], args.repeat)
        (folder / "dd.out").unlink()
        limits = cat + gram + copies + dd
        ours = statistics.median(times)
        print(f"{program}: {ours:.3f} s; limits: cat {cat:.3f} + Z'Z {gram:.3f} + copies "
              f"{copies:.3f} + dd {dd:.3f} ({written / 1e6:.0f} MB) = {limits:.3f} s; "
              f"ratio {ours / limits:.2f} (target 2); {load()}")


if __name__ == "__main__":
    main()
