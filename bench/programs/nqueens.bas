1 size=40
10 REM Counts the ways to place n queens on an n x n board, n = 4 to 8
20 DIM col%(9),up%(17),down%(17),q%(8)
30 FOR pass%=1 TO size
40   FOR n%=4 TO 8
50     PROCsolve(n%)
60     IF pass%=size THEN PRINT n%;" queens: ";found%;" solutions, first ";first$
70   NEXT
80 NEXT
90 END
100 REM row by row; col%, up% and down% mark the columns and diagonals in use
110 DEF PROCsolve(n%)
120 LOCAL r%,c%
130 FOR c%=1 TO n%:col%(c%)=0:NEXT
140 FOR c%=1 TO 2*n%:up%(c%)=0:down%(c%)=0:NEXT
150 found%=0:first$="":r%=1:q%(1)=0
160 REPEAT
170   c%=q%(r%)+1
180   WHILE c%<=n% AND FNtaken(r%,c%):c%=c%+1:ENDWHILE
190   IF c%>n% THEN r%=r%-1:IF r%>0 THEN PROCfree(r%,q%(r%))
200   IF c%<=n% THEN q%(r%)=c%:IF r%=n% THEN PROCfound
205   IF c%<=n% THEN IF r%<n% THEN PROCtake(r%,c%):r%=r%+1:q%(r%)=0
210 UNTIL r%=0
220 ENDPROC
300 DEF FNtaken(r%,c%)
310 =col%(c%) OR up%(r%+c%) OR down%(r%-c%+n%)
400 DEF PROCtake(r%,c%)
410 col%(c%)=1:up%(r%+c%)=1:down%(r%-c%+n%)=1
420 ENDPROC
500 DEF PROCfree(r%,c%)
510 col%(c%)=0:up%(r%+c%)=0:down%(r%-c%+n%)=0
520 ENDPROC
600 DEF PROCfound
610 LOCAL i%
620 found%=found%+1
630 IF found%=1 THEN FOR i%=1 TO n%:first$=first$+CHR$(96+q%(i%)):NEXT
640 ENDPROC
