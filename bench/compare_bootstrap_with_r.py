#!/usr/bin/python3
"""sizepca bootstrap side by side with the same resampling written in R (bench/peer_bootstrap.R).

  compare_bootstrap_with_r.py [--bin build/release/bin] [--work DIR] [--replicates 1000]
                              [--threads all,2]

For the apes (167 x 28, K = 10) and the crabs (200 x 5, K = 5) of examples/: SHAPEPC makes the
report once, then `sizepca bootstrap` draws the replicates with each thread setting ("all" leaves
SIZEPCA_THREADS unset: every processor; a number sets it), and R runs its loop of prcomp on the
log data with the components matched by the largest |cosine| (Debian's r-base-core; R's loop
runs on one thread). Prints each wall time and the ratio to R's: the whole command for sizepca,
the loop alone for R (its start and its reading of the data left out, in its favour).
"""
import argparse
import os
import pathlib
import shutil
import subprocess
import sys
import time

HERE = pathlib.Path(__file__).resolve().parent
EXAMPLES = HERE.parent / "examples"

# name, rows, columns, K, the answers that make SHAPEPC's report
DATA_SETS = [("apes", 167, 28, 10), ("crabs", 200, 5, 5)]


def answers(name, rows, columns, components):
    lines = ["C", "F", f"{name}.rep", f"{name}.dat", str(rows), str(columns), "N", "N",
             str(components), "N"]
    # "C" at every pause the results and their tables meet; extra answers are never read.
    lines += ["C"] * (2 * columns)
    return "\n".join(lines) + "\n"


def timed(command, cwd, env):
    start = time.perf_counter()
    result = subprocess.run(command, cwd=cwd, env=env, capture_output=True, text=True)
    elapsed = time.perf_counter() - start
    if result.returncode != 0:
        sys.exit(f"{command[0]} ended with status {result.returncode}: {result.stderr}")
    return elapsed, result.stdout


def environment(threads):
    env = dict(os.environ)
    for name in ("SIZEPCA_THREADS", "OMP_NUM_THREADS"):
        env.pop(name, None)
    if threads != "all":
        env["SIZEPCA_THREADS"] = threads
    return env


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bin", default=str(HERE.parent / "build" / "release" / "bin"))
    parser.add_argument("--work", default="/tmp/sizepca-bootstrap-peer")
    parser.add_argument("--replicates", type=int, default=1000)
    parser.add_argument("--threads", default="all,2")
    options = parser.parse_args()
    binaries = pathlib.Path(options.bin).resolve()
    rscript = shutil.which("Rscript")
    if rscript is None:
        sys.exit("Rscript not found: apt-get install r-base-core")
    work = pathlib.Path(options.work)
    work.mkdir(parents=True, exist_ok=True)
    replicates = str(options.replicates)

    for name, rows, columns, components in DATA_SETS:
        shutil.copy(EXAMPLES / f"{name}.dat", work / f"{name}.dat")
        subprocess.run([str(binaries / "shapepc")], cwd=work, check=True,
                       input=answers(name, rows, columns, components), text=True,
                       stdout=subprocess.DEVNULL)
        r_total, r_output = timed([rscript, str(HERE / "peer_bootstrap.R"), f"{name}.dat",
                                   str(rows), str(columns), str(components), replicates],
                                  work, environment("all"))
        r_loop = float(r_output.split()[1])
        print(f"{name} ({rows} x {columns}, K = {components}), {replicates} replicates")
        print(f"  R loop: {r_loop:8.3f} s  (Rscript in all {r_total:.3f} s)")
        for threads in options.threads.split(","):
            ours, _ = timed([str(binaries / "sizepca"), "bootstrap", "--report", f"{name}.rep",
                             "-B", replicates, "-o", f"{name}-bootstrap-{threads}.csv"],
                            work, environment(threads))
            print(f"  sizepca bootstrap, {threads:>3} threads: {ours:8.3f} s  "
                  f"ratio to R's loop {ours / r_loop:.4f}")


if __name__ == "__main__":
    main()
