1 size=340
10 REM Fills and justifies a text to several widths, right-aligns and centres it
20 DIM w$(200)
30 words%=0:RESTORE 1000
40 REPEAT
50   READ t$
60   IF t$<>"*" THEN PROCwords(t$)
70 UNTIL t$="*"
80 sum%=0
90 FOR pass%=1 TO size
100   FOR width%=28 TO 60 STEP 16
110     show%=(pass%=size)
120     IF show% THEN PRINT "width ";width%
130     first%=1
140     WHILE first%<=words%
150       last%=first%:length%=LEN(w$(first%))
160       WHILE last%<words% AND length%+1+LEN(w$(last%+1))<=width%
170         last%=last%+1:length%=length%+1+LEN(w$(last%))
180       ENDWHILE
190       IF last%=words% THEN l$=FNjoin(first%,last%,0) ELSE l$=FNjoin(first%,last%,width%-length%)
200       PROCcheck(l$)
210       IF show% THEN PRINT "|";l$;STRING$(width%-LEN(l$),".");"|"
220       r$=STRING$(width%-LEN(l$),".")+l$:PROCcheck(r$)
230       c$=STRING$((width%-LEN(l$)) DIV 2,".")+l$:PROCcheck(c$)
240       first%=last%+1
250     ENDWHILE
260   NEXT
270 NEXT
280 PRINT "checksum ";sum%
290 END
300 DEF PROCwords(t$)
310 LOCAL p%,q%
320 p%=1
330 REPEAT
340   q%=INSTR(t$+" "," ",p%)
350   IF q%>p% THEN words%=words%+1:w$(words%)=MID$(t$,p%,q%-p%)
360   p%=q%+1
370 UNTIL p%>LEN(t$)
380 ENDPROC
400 REM the words first% to last% with extra% more spaces shared out from the left
410 DEF FNjoin(first%,last%,extra%)
420 LOCAL i%,gaps%,s$,n%
430 gaps%=last%-first%:s$=w$(first%)
440 FOR i%=first%+1 TO last%
450   n%=1:IF extra%>0 THEN n%=1+(extra%+gaps%-1) DIV gaps%:extra%=extra%-(n%-1):gaps%=gaps%-1 ELSE gaps%=gaps%-1
460   s$=s$+STRING$(n%," ")+w$(i%)
470 NEXT
480 =s$
500 DEF PROCcheck(s$)
510 LOCAL i%
520 FOR i%=1 TO LEN(s$):sum%=(sum%*31+ASC(MID$(s$,i%,1))) MOD 65521:NEXT
530 ENDPROC
1000 DATA "It was the best of times, it was the worst of times, it was the age of wisdom,"
1010 DATA "it was the age of foolishness, it was the epoch of belief, it was the epoch of"
1020 DATA "incredulity, it was the season of Light, it was the season of Darkness, it was"
1030 DATA "the spring of hope, it was the winter of despair, we had everything before us,"
1040 DATA "we had nothing before us, we were all going direct to Heaven, we were all going"
1050 DATA "direct the other way; in short, the period was so far like the present period,"
1060 DATA "that some of its noisiest authorities insisted on its being received, for good"
1070 DATA "or for evil, in the superlative degree of comparison only."
1080 DATA "*"
