# Compares two program outputs: awk -f same_output.awk EXPECTED ACTUAL
# Exits 0 when they hold the same results, else 1 with the first difference
# on standard error. Each interpreter lays out its PRINT fields its own way,
# so runs of blanks count as one and blanks at either end of a line do not
# count; the numbers in a line must agree to five significant digits (a
# five-byte real holds nine, the reference prints six), whole numbers written
# without a point or exponent on both sides exactly, and the text between
# them byte for byte; so must the number of lines.
function norm(s) {
  gsub(/\r/, "", s); gsub(/[ \t]+/, " ", s); sub(/^ /, "", s); sub(/ $/, "", s)
  return s
}
# split_numbers(line, parts): the line as text and numbers in turn, parts[1]
# text (maybe empty), parts[2] a number, parts[3] text, ...; returns the count.
function split_numbers(s, parts,   n) {
  n = 0
  while (match(s, /[-+]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][-+]?[0-9]+)?/)) {
    parts[++n] = substr(s, 1, RSTART - 1)
    parts[++n] = substr(s, RSTART, RLENGTH)
    s = substr(s, RSTART + RLENGTH)
  }
  parts[++n] = s
  return n
}
# Whole numbers written as such on both sides must be equal; the tolerance is
# for reals, and for large whole numbers one side prints with an exponent.
function near(a, b,   d, m) {
  if (a ~ /^[-+]?[0-9]+$/ && b ~ /^[-+]?[0-9]+$/) return a + 0 == b + 0
  a += 0; b += 0; d = a - b; if (d < 0) d = -d
  m = (a < 0 ? -a : a); if ((b < 0 ? -b : b) > m) m = (b < 0 ? -b : b)
  return d <= m * 1e-5 || d < 1e-9
}
function same_line(x, y,   xs, ys, n, i) {
  if (x == y) return 1
  n = split_numbers(x, xs)
  if (n != split_numbers(y, ys)) return 0
  for (i = 1; i <= n; i++)
    if (xs[i] != ys[i] && !(i % 2 == 0 && near(xs[i], ys[i]))) return 0
  return 1
}
FILENAME == ARGV[1] { want[++nw] = norm($0); next }
{ got[++ng] = norm($0) }
END {
  while (nw > 0 && want[nw] == "") nw--
  while (ng > 0 && got[ng] == "") ng--
  for (i = 1; i <= nw || i <= ng; i++) {
    if (i > nw || i > ng || !same_line(want[i], got[i])) {
      printf "line %d: expected \"%s\", got \"%s\"\n", i, (i <= nw ? want[i] : "<end>"), (i <= ng ? got[i] : "<end>") > "/dev/stderr"
      exit 1
    }
  }
  exit 0
}
