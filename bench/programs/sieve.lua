-- The sieve of sieve.bas: 320 rounds over 8191 flags.
local f = {}
local t = 0
for r = 1, 320 do
  local c = 0
  for i = 0, 8190 do f[i] = 1 end
  for i = 0, 8190 do
    if f[i] ~= 0 then
      local p = i + i + 3
      c = c + 1
      for k = i + p, 8190, p do f[k] = 0 end
    end
  end
  t = t + c
end
print(t)
