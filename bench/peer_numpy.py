#!/usr/bin/python3
"""The peer a user would pick: the same analyses in numpy on OpenBLAS, for the side-by-side runs.

  peer_numpy.py analysis shapepc|gencomp DATA R C K CORRELATION SCORES [SIZEFREE]
  peer_numpy.py angles FIRST SECOND R1 R2 C LISTING

The analysis reads the data matrix, takes logs (values not above 0.000001 raised to it),
standardizes the columns, forms the correlation matrix, removes the isometric size direction
(projected out for shapepc, deflated for gencomp), finds the leading roots with eigh, forms the
scores of every specimen on the first K components (the others 0) and writes the correlation
matrix and the scores one value a line, as the programs do; with SIZEFREE (K = C) also the
size-free data, unscaled: the values rebuilt from components 2 to C and taken back through
exp(y) - 1, one value a line. At K = C the components are the roots by decreasing magnitude, the
size direction left out for shapepc, as the programs find them. The angles read two eigenvector
files, form every sum of cross products, the adjusted sums and the angles, and write the four
lines of every pair. Prints the BLAS library numpy loaded and the time of each step.
"""
import sys
import time

import numpy as np


def blas_in_use():
    """The BLAS shared library mapped into this process after numpy's first product."""
    np.dot(np.ones((64, 64)), np.ones((64, 64)))
    with open("/proc/self/maps") as maps:
        names = {line.split()[-1] for line in maps if "blas" in line.lower()}
    return ", ".join(sorted(names)) or "none found"


class Steps:
    def __init__(self):
        self.last = time.perf_counter()
        self.times = []

    def done(self, name):
        now = time.perf_counter()
        self.times.append((name, now - self.last))
        self.last = now

    def report(self):
        total = sum(t for _, t in self.times)
        parts = ", ".join(f"{name} {t:.2f}" for name, t in self.times)
        print(f"numpy: {total:.2f} s ({parts})")


def leading_roots(method, m, size, components):
    """The components after size: the roots of m by decreasing magnitude, for shapepc without
    the size direction, which m keeps as an eigenvector of eigenvalue 0."""
    values, vectors = np.linalg.eigh(m)
    order = np.argsort(-np.abs(values), kind="stable")
    if method == "shapepc":
        along_size = np.abs(size @ vectors)
        order = order[order != np.argmax(along_size)]
    return vectors[:, order[: components - 1]]


def analysis(method, data, rows, cols, components, correlation_file, scores_file,
             sizefree_file=None):
    steps = Steps()
    x = np.loadtxt(data, dtype=np.float64).reshape(-1)[: rows * cols].reshape(rows, cols)
    steps.done("loadtxt")
    logs = np.log(np.maximum(x, 1e-6))
    z = (logs - logs.mean(axis=0)) / logs.std(axis=0, ddof=1)
    steps.done("log and standardize")
    r = (z.T @ z) / (rows - 1)
    steps.done("correlation")
    size = np.full(cols, 1 / np.sqrt(cols))
    if method == "shapepc":
        p = np.eye(cols) - np.outer(size, size)
        m = p @ r @ p
    else:
        m = r - (size @ r @ size) * np.outer(size, size)
    steps.done("size removal")
    v = np.column_stack([size, leading_roots(method, m, size, components)])
    steps.done("eigh")
    scores = np.zeros((rows, cols))
    shape_values = z if method == "shapepc" else z - z.mean(axis=1, keepdims=True)
    scores[:, :components] = shape_values @ v
    if method == "gencomp":
        scores[:, 0] = z @ size
    steps.done("scores")
    np.savetxt(correlation_file, r.reshape(-1, 1), fmt="%.7g", newline="\r\n")
    np.savetxt(scores_file, scores.reshape(-1, 1), fmt="%.7g", newline="\r\n")
    steps.done("savetxt")
    if sizefree_file is not None:
        sizefree = np.expm1(scores[:, 1:] @ v[:, 1:].T)
        steps.done("size-free data")
        np.savetxt(sizefree_file, sizefree.reshape(-1, 1), fmt="%.7g", newline="\r\n")
        steps.done("savetxt size-free")
    steps.report()


PAIR = (
    " \r\nTHE ANGLE BETWEEN MATRIX 1, EIGENVECTOR %d AND \r\n"
    "MATRIX 2, EIGENVECTOR %d IS: %9.4f\r\n"
    "WITH THE SUM OF CROSS PRODUCTS EQUAL TO: %9.4f\r\n"
    "AND THE ADJUSTED SUM EQUAL TO: %9.4f\r\n "
)


def angles(first, second, rows1, rows2, cols, listing):
    steps = Steps()
    a = np.loadtxt(first).reshape(-1)[: rows1 * cols].reshape(rows1, cols)
    b = np.loadtxt(second).reshape(-1)[: rows2 * cols].reshape(rows2, cols)
    steps.done("loadtxt")
    s = a @ b.T
    t = np.abs(np.where(s * s >= 1, 0.99999, s))
    angle = 90 - np.degrees(np.arcsin(t))
    steps.done("sums and angles")
    i, j = np.meshgrid(np.arange(1, rows1 + 1), np.arange(1, rows2 + 1), indexing="ij")
    table = np.column_stack([i.ravel(), j.ravel(), angle.ravel(), s.ravel(), t.ravel()])
    np.savetxt(listing, table, fmt=PAIR, newline="\r\n")
    steps.done("savetxt")
    steps.report()


def main(argv):
    print("numpy", np.__version__, "BLAS:", blas_in_use())
    if argv[1] == "analysis":
        method, data = argv[2], argv[3]
        rows, cols, components = (int(v) for v in argv[4:7])
        analysis(method, data, rows, cols, components, argv[7], argv[8],
                 argv[9] if len(argv) > 9 else None)
    elif argv[1] == "angles":
        first, second = argv[2], argv[3]
        rows1, rows2, cols = (int(v) for v in argv[4:7])
        angles(first, second, rows1, rows2, cols, argv[7])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
