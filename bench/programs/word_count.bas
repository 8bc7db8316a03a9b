1 size=210
10 REM Counts the words of a text held in DATA lines and lists the commonest
20 DIM word$(400),count%(400)
30 FOR pass%=1 TO size
40   words%=0:total%=0:RESTORE 1000
50   REPEAT
60     READ line$
70     IF line$<>"*" THEN PROCsplit(line$)
80   UNTIL line$="*"
90 NEXT
100 PRINT total%;" words, ";words%;" different"
110 REM the ten commonest, ties in alphabetical order
120 FOR rank%=1 TO 10
130   best%=1
140   FOR i%=2 TO words%
150     IF count%(i%)>count%(best%) OR (count%(i%)=count%(best%) AND word$(i%)<word$(best%)) THEN best%=i%
160   NEXT
170   PRINT rank%;". ";word$(best%);" ";count%(best%)
180   count%(best%)=-count%(best%)
190 NEXT
200 END
300 DEF PROCsplit(t$)
310 LOCAL i%,c%,w$
320 w$=""
330 FOR i%=1 TO LEN(t$)+1
340   c%=ASC(MID$(t$,i%,1))
350   IF c%>=65 AND c%<=90 THEN c%=c%+32
360   IF c%>=97 AND c%<=122 OR c%=39 THEN w$=w$+CHR$(c%) ELSE IF w$<>"" THEN PROCcount(w$):w$=""
370 NEXT
380 ENDPROC
400 DEF PROCcount(w$)
410 LOCAL i%
420 total%=total%+1
430 i%=1
440 WHILE i%<=words% AND word$(i%)<>w$:i%=i%+1:ENDWHILE
450 IF i%<=words% THEN count%(i%)=count%(i%)+1:ENDPROC
460 words%=i%:word$(words%)=w$:count%(words%)=1
470 ENDPROC
1000 DATA "It was the best of times, it was the worst of times, it was the age of wisdom,"
1010 DATA "it was the age of foolishness, it was the epoch of belief, it was the epoch of"
1020 DATA "incredulity, it was the season of Light, it was the season of Darkness, it was"
1030 DATA "the spring of hope, it was the winter of despair, we had everything before us,"
1040 DATA "we had nothing before us, we were all going direct to Heaven, we were all going"
1050 DATA "direct the other way; in short, the period was so far like the present period,"
1060 DATA "that some of its noisiest authorities insisted on its being received, for good"
1070 DATA "or for evil, in the superlative degree of comparison only. There were a king"
1080 DATA "with a large jaw and a queen with a plain face, on the throne of England; there"
1090 DATA "were a king with a large jaw and a queen with a fair face, on the throne of"
1100 DATA "France. In both countries it was clearer than crystal to the lords of the State"
1110 DATA "preserves of loaves and fishes, that things in general were settled for ever."
1120 DATA "The quick brown fox jumps over the lazy dog; the dog doesn't mind, the fox won't"
1130 DATA "stop, and the farmer's hens watch them both from the fence by the old barn door."
1140 DATA "A word counter reads every line, splits it at spaces and marks, folds capitals"
1150 DATA "to small letters and keeps a table of each word it has seen with its count."
1160 DATA "*"
