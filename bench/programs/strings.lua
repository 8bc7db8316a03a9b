-- The string building of strings.bas.
local a, t = "", 0
for i = 1, 2600000 do
  a = a .. string.char(65 + i % 26)
  if #a > 100 then a = a:sub(50) .. a:sub(1, 3) end
  t = t + #a
end
print(t)
