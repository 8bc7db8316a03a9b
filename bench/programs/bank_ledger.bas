1 size=300
10 REM A bank's ledger file: a year of transactions at a time is added to its end,
20 REM read back, posted to the accounts, and interest added; then statements
30 accounts%=6:DIM name$(accounts%),bal%(accounts%),ins%(accounts%),outs%(accounts%),fees%(accounts%)
40 DIM memo$(4):FOR i%=1 TO 4:READ memo$(i%):NEXT
50 FOR i%=1 TO accounts%:READ name$(i%),bal%(i%):NEXT
60 seed%=77:f%=OPENOUT "LEDGER.DAT"
70 FOR year%=1 TO size
80   start%=PTR#f%
90   FOR t%=0 TO 479
100    from%=FNrandom(accounts%+1):to%=FNrandom(accounts%+1):amount%=(FNrandom(500)+1)*25
110    kind%=1+(from%=0)*-1+(to%=0)*-2
120    PRINT#f%,(year%-1)*12+t% DIV 40+1,from%,to%,amount%,memo$(kind%)
130  NEXT
140  PTR#f%=start%
150  n%=0:month%=(year%-1)*12+1
160  WHILE NOT EOF#f%
170    INPUT#f%,m%,from%,to%,amount%,what$
180    n%=n%+1:IF m%<>month% THEN PROCinterest:month%=m%
190    IF from%>0 THEN bal%(from%)=bal%(from%)-amount%:outs%(from%)=outs%(from%)+amount%
200    IF to%>0 THEN bal%(to%)=bal%(to%)+amount%:ins%(to%)=ins%(to%)+amount%
210    IF from%>0 THEN IF bal%(from%)<0 THEN bal%(from%)=bal%(from%)-500:fees%(from%)=fees%(from%)+500
220  ENDWHILE
230  PROCinterest
240  IF n%<>480 THEN PRINT "year ";year%;": read ";n%;" records":END
250  IF year% MOD 25=0 THEN s%=0:FOR i%=1 TO accounts%:s%=s%+bal%(i%):NEXT:PRINT "year ";year%;": ";FNmoney(s%);" held"
280 NEXT
285 CLOSE#f%
290 PRINT "Statement after ";size;" years"
300 FOR i%=1 TO accounts%
310   PRINT name$(i%);": in ";FNmoney(ins%(i%));", out ";FNmoney(outs%(i%));", fees ";FNmoney(fees%(i%));", balance ";FNmoney(bal%(i%))
320 NEXT
330 END
400 DEF FNrandom(n%)
410 seed%=(seed%*8121+28411) MOD 134456
420 =(seed%*n%) DIV 134456
450 DEF PROCinterest
460 LOCAL i%
470 FOR i%=1 TO accounts%:IF bal%(i%)>0 THEN bal%(i%)=bal%(i%)+(bal%(i%)*3+4800) DIV 9600
480 NEXT
490 ENDPROC
500 DEF FNmoney(p%)
510 LOCAL s$
520 IF p%<0 THEN s$="-":p%=-p% ELSE s$=""
530 =s$+STR$(p% DIV 100)+"."+RIGHT$("0"+STR$(p% MOD 100),2)
600 DATA transfer,deposit,withdrawal,cash
610 DATA "Ada Byron",125000,"Brook Taylor",4000,"Carl Gauss",78050
620 DATA "Dora Moss",0,"Emmy Noether",250000,"Felix Klein",999
