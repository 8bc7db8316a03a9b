1 size=12
10 REM Five sorts of the same random integers, each checked and summed
20 n%=600
30 DIM a%(n%)
50 FOR pass%=1 TO size
60   FOR kind%=1 TO 5
70     PROCfill
80     ON kind% GOSUB 1000,1100,1200,1350,1400
90     PROCcheck
100  NEXT
110 NEXT
120 PRINT "first ";a%(1);", middle ";a%(n% DIV 2);", last ";a%(n%)
130 END
200 REM the same pseudo-random numbers for every sort of a pass
210 DEF PROCfill
220 LOCAL i%:seed%=4242+pass%
230 FOR i%=1 TO n%
240   seed%=(seed%*8121+28411) MOD 134456
250   a%(i%)=seed% MOD 10000
260 NEXT
270 ENDPROC
300 DEF PROCcheck
310 LOCAL i%,s%
320 s%=0
330 FOR i%=2 TO n%
340   IF a%(i%-1)>a%(i%) THEN PRINT "sort ";kind%;" failed at ";i%:END
350   s%=s%+a%(i%)*i%
360 NEXT
370 IF pass%=size THEN PRINT "sort ";kind%;" checksum ";s%
380 ENDPROC
1000 REM bubble sort, until a pass swaps nothing
1010 REPEAT
1020   swapped%=FALSE
1030   FOR i%=1 TO n%-1
1040     IF a%(i%)>a%(i%+1) THEN t%=a%(i%):a%(i%)=a%(i%+1):a%(i%+1)=t%:swapped%=TRUE
1050   NEXT
1060 UNTIL NOT swapped%
1070 RETURN
1100 REM insertion sort; a%(0) is 0, no greater than any value
1110 FOR i%=2 TO n%
1120   v%=a%(i%):j%=i%-1
1130   WHILE a%(j%)>v%
1140     a%(j%+1)=a%(j%):j%=j%-1
1150   ENDWHILE
1160   a%(j%+1)=v%
1170 NEXT
1180 RETURN
1200 REM Shell sort with the gaps 1, 4, 13, 40 ...
1210 gap%=1
1220 REPEAT gap%=gap%*3+1:UNTIL gap%>n%
1230 REPEAT
1240   gap%=gap% DIV 3
1250   FOR i%=gap%+1 TO n%
1260     v%=a%(i%):j%=i%:more%=TRUE
1270     WHILE more%
1280       IF j%<=gap% THEN more%=FALSE ELSE IF a%(j%-gap%)<=v% THEN more%=FALSE ELSE a%(j%)=a%(j%-gap%):j%=j%-gap%
1290     ENDWHILE
1300     a%(j%)=v%
1310   NEXT
1320 UNTIL gap%=1
1330 RETURN
1350 REM quicksort by a recursive procedure
1360 PROCquick(1,n%)
1370 RETURN
1400 REM heap sort
1410 FOR i%=n% DIV 2 TO 1 STEP -1:PROCsift(i%,n%):NEXT
1420 FOR i%=n% TO 2 STEP -1
1430   t%=a%(1):a%(1)=a%(i%):a%(i%)=t%
1440   PROCsift(1,i%-1)
1450 NEXT
1460 RETURN
1500 DEF PROCsift(r%,e%)
1510 LOCAL c%,t%
1520 REPEAT
1530   c%=r%*2
1540   IF c%<e% THEN IF a%(c%+1)>a%(c%) THEN c%=c%+1
1550   IF c%<=e% THEN IF a%(c%)>a%(r%) THEN t%=a%(c%):a%(c%)=a%(r%):a%(r%)=t%:r%=c% ELSE c%=e%+1
1560 UNTIL c%>e%
1570 ENDPROC
1600 DEF PROCquick(lo%,hi%)
1610 LOCAL i%,j%,p%,t%
1620 IF hi%<=lo% THEN ENDPROC
1630 p%=a%((lo%+hi%) DIV 2):i%=lo%:j%=hi%
1640 REPEAT
1650   WHILE a%(i%)<p%:i%=i%+1:ENDWHILE
1660   WHILE a%(j%)>p%:j%=j%-1:ENDWHILE
1670   IF i%<=j% THEN t%=a%(i%):a%(i%)=a%(j%):a%(j%)=t%:i%=i%+1:j%=j%-1
1680 UNTIL i%>j%
1690 PROCquick(lo%,j%):PROCquick(i%,hi%)
1700 ENDPROC
