#!/usr/bin/env python3
"""t_Plot called from a Python loop on the program thread, as BM_PlotLoop calls it from C++.

Usage: PYTHONPATH=build/python QT_QPA_PLATFORM=offscreen /usr/bin/python3 bench/python_plot.py
Prints the figure as a benchmark program's JSON (BM_PythonPlot, with calls_per_second) for
bench/ratios. Five runs of a million calls; the median counts.
"""
import json
import os
import sys
import time

import kolvane as k

CALLS = 1_000_000


def main():
    k.t_InitWindow(0, 24, 80, 25, 16, "MenloBold 16x32.font")
    k.t_WindowFront(0)
    k.t_Color(0, 9)
    plot = k.t_Plot
    runs = []
    for _ in range(6):
        start = time.perf_counter()
        for i in range(CALLS):
            plot(0, i & 31, 20)
        runs.append((time.perf_counter() - start) / CALLS)
    runs = sorted(runs[1:])  # the first run warms up
    median = runs[len(runs) // 2]
    print(json.dumps({"benchmarks": [{
        "name": "BM_PythonPlot", "run_name": "BM_PythonPlot", "run_type": "iteration", "iterations": CALLS,
        "real_time": median * 1e9, "cpu_time": median * 1e9, "time_unit": "ns",
        "calls_per_second": 1 / median}]}, indent=2), flush=True)
    os._exit(0)


k.run(main, [sys.argv[0]])
