# The array stores of array_store.bas.
def main():
    a = [0] * 101
    for i in range(1, 7000001):
        a[i % 100] = i
    print(a[50])

main()
