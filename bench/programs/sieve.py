# The sieve of sieve.bas: 320 rounds over 8191 flags.
def main():
    f = [0] * 8192
    t = 0
    for r in range(320):
        c = 0
        for i in range(8191):
            f[i] = 1
        for i in range(8191):
            if f[i] == 0:
                continue
            p = i + i + 3
            c = c + 1
            for k in range(i + p, 8191, p):
                f[k] = 0
        t = t + c
    print(t)

main()
