#!/usr/bin/python3
"""sizepca bootstrap side by side with the same resampling written in R (bench/peer_bootstrap.R).

  compare_bootstrap_with_r.py [--bin build/release/bin] [--work DIR] [--replicates 1000]
                              [--threads all,2] [--runs 5]

For the apes (167 x 28, K = 10) and the crabs (200 x 5, K = 5) of examples/: SHAPEPC makes the
report once, then each run times R's loop of prcomp on the log data with the components matched
by the largest |cosine| (Debian's r-base-core; R's loop runs on one thread) and, right after it,
`sizepca bootstrap` drawing the replicates with each thread setting ("all" leaves
SIZEPCA_THREADS unset: every processor; a number sets it). Prints the medians of the wall times
and the median of the ratios of each run's pair: the whole command for sizepca, the loop alone
for R (its start and its reading of the data left out, in its favour). The machine's load
average stands beside the figures: on a shared machine they mean little above a load of about 3.
"""
import argparse
import os
import pathlib
import shutil
import statistics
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


def load():
    return "load %.1f %.1f %.1f" % os.getloadavg()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bin", default=str(HERE.parent / "build" / "release" / "bin"))
    parser.add_argument("--work", default="/tmp/sizepca-bootstrap-peer")
    parser.add_argument("--replicates", type=int, default=1000)
    parser.add_argument("--threads", default="all,2")
    parser.add_argument("--runs", type=int, default=5)
    options = parser.parse_args()
    binaries = pathlib.Path(options.bin).resolve()
    rscript = shutil.which("Rscript")
    if rscript is None:
        sys.exit("Rscript not found: apt-get install r-base-core")
    work = pathlib.Path(options.work)
    work.mkdir(parents=True, exist_ok=True)
    replicates = str(options.replicates)
    settings = options.threads.split(",")

    for name, rows, columns, components in DATA_SETS:
        shutil.copy(EXAMPLES / f"{name}.dat", work / f"{name}.dat")
        subprocess.run([str(binaries / "shapepc")], cwd=work, check=True,
                       input=answers(name, rows, columns, components), text=True,
                       stdout=subprocess.DEVNULL)
        before = load()
        r_loops = []
        ours = {threads: [] for threads in settings}
        for _ in range(options.runs):
            _, r_output = timed([rscript, str(HERE / "peer_bootstrap.R"), f"{name}.dat",
                                 str(rows), str(columns), str(components), replicates],
                                work, environment("all"))
            r_loops.append(float(r_output.split()[1]))
            for threads in settings:
                elapsed, _ = timed([str(binaries / "sizepca"), "bootstrap", "--report",
                                    f"{name}.rep", "-B", replicates, "-o",
                                    f"{name}-bootstrap-{threads}.csv"],
                                   work, environment(threads))
                ours[threads].append(elapsed)
        print(f"{name} ({rows} x {columns}, K = {components}), {replicates} replicates, "
              f"medians of {options.runs} runs ({before} before, {load()} after)")
        print(f"  R loop: {statistics.median(r_loops):8.3f} s")
        for threads in settings:
            ratios = [mine / peer for mine, peer in zip(ours[threads], r_loops)]
            wall = statistics.median(ours[threads])
            print(f"  sizepca bootstrap, {threads:>3} threads: {wall:8.3f} s  "
                  f"ratio to R's loop {statistics.median(ratios):.4f}")


if __name__ == "__main__":
    main()
