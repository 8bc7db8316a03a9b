-- The array stores of array_store.bas.
local a = {}
for i = 0, 100 do a[i] = 0 end
for i = 1, 7000000 do a[i % 100] = i end
print(a[50])
