# The string building of strings.bas.
def main():
    a = ""
    t = 0
    for i in range(1, 2600001):
        a = a + chr(65 + i % 26)
        if len(a) > 100:
            a = a[49:] + a[:3]
        t = t + len(a)
    print(t)

main()
