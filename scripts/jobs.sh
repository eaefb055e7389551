#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Prints how many jobs to run at once: one a core, as far as the free memory
# gives each job the MiB it may need.
#   scripts/jobs.sh <MiB a job>
set -euo pipefail
per_job="${1:?usage: $0 <MiB a job>}"
cores=$(nproc)
available=$(awk '/^MemAvailable:/ { print int($2 / 1024) }' /proc/meminfo)
by_memory=$((available / per_job))
jobs=$((by_memory < cores ? by_memory : cores))
echo $((jobs > 0 ? jobs : 1))
