-- The power, logarithm and sine loop of maths.bas.
local log, sin = math.log, math.sin
local s = 0
for i = 1, 3500000 do
  s = s + i ^ 2.5 / 1e6 + log(i) + sin(i)
end
print(s)
