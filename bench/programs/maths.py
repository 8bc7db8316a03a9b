# The power, logarithm and sine loop of maths.bas.
from math import log, sin

def main():
    s = 0
    for i in range(1, 3500001):
        s = s + i ** 2.5 / 1e6 + log(i) + sin(i)
    print(s)

main()
