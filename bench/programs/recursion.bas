1 size=42
10 REM Recursive procedures and functions with LOCAL variables: the towers of
20 REM Hanoi, Euclid's algorithm, Ackermann's function and the permutations of a word
30 FOR pass%=1 TO size
40   moves%=0:PROChanoi(12,1,3,2)
50   g%=0:FOR a%=1 TO 300:g%=g%+FNgcd(a%*37,a%+1000):NEXT
60   ack%=FNack(2,150)
70   perms%=0:first$="":last$="":PROCpermute("","BASIC")
80 NEXT
90 PRINT "hanoi: ";moves%;" moves"
100 PRINT "gcd sum: ";g%
110 PRINT "ackermann(2,150): ";ack%
120 PRINT "permutations: ";perms%;", first ";first$;", last ";last$
130 END
200 DEF PROChanoi(n%,from%,to%,via%)
210 IF n%=0 THEN ENDPROC
220 PROChanoi(n%-1,from%,via%,to%)
230 moves%=moves%+1
240 PROChanoi(n%-1,via%,to%,from%)
250 ENDPROC
300 DEF FNgcd(a%,b%)
310 IF b%=0 THEN =a%
320 =FNgcd(b%,a% MOD b%)
400 DEF FNack(m%,n%)
410 IF m%=0 THEN =n%+1
420 IF n%=0 THEN =FNack(m%-1,1)
430 =FNack(m%-1,FNack(m%,n%-1))
500 DEF PROCpermute(done$,rest$)
510 LOCAL i%
515 IF rest$<>"" THEN 540
520 perms%=perms%+1:last$=done$:IF first$="" THEN first$=done$
530 ENDPROC
540 FOR i%=1 TO LEN(rest$)
550   PROCpermute(done$+MID$(rest$,i%,1),LEFT$(rest$,i%-1)+MID$(rest$,i%+1))
560 NEXT
570 ENDPROC
