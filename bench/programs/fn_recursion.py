# The recursive Fibonacci function of fn_recursion.bas.
def fib(n):
    if n < 2:
        return n
    return fib(n - 1) + fib(n - 2)

print(fib(30))
