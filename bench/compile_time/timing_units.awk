# The unit table of a cargo --timings report (one JSON object per unit, a
# key per line), one row per unit: name, start, end and duration in seconds.
# -v nested=1 indents the name and writes the span as "start-end s", as the
# rows under a build's line in user_build.sh's table.
/const UNIT_DATA = \[/ { inside = 1; next }
inside && /^\];/ { exit }
inside && /"name":/ { gsub(/[",]/, "", $2); name = $2 }
inside && /"target":/ { sub(/.*"target": "/, ""); sub(/",?$/, ""); unit = $0 }
inside && /"start":/ { gsub(/,/, "", $2); start = $2 }
inside && /"duration":/ {
  gsub(/,/, "", $2)
  if (nested) printf "|   %s%s | %.2f-%.2f s | %.2f s |\n", name, unit, start, start + $2, $2
  else printf "| %s%s | %.2f | %.2f | %.2f |\n", name, unit, start, start + $2, $2
}
