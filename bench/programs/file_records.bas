1 size=60
10 REM A file of fixed-length records: written with PRINT#, then on each pass read
20 REM in a scattered order through PTR#, updated in place, and scanned with BGET#
30 recs%=1000:size%=23
40 f%=OPENOUT "PARTS.DAT"
50 FOR r%=0 TO recs%-1
60   name$=LEFT$("part"+STR$(r%*37 MOD 1000)+"           ",12)
70   PRINT#f%,name$,r%*3,r%*1.5
80 NEXT
90 CLOSE#f%
100 FOR pass%=1 TO size
110  f%=OPENUP "PARTS.DAT":total=0
120  FOR i%=1 TO recs%
130    r%=(i%*71) MOD recs%
140    PTR#f%=r%*size%
150    INPUT#f%,name$,qty%,price
160    total=total+qty%*price
170    PTR#f%=r%*size%+13
180    PRINT#f%,qty%+1
190  NEXT
200  PTR#f%=0:lines%=0:qty%=0
210  WHILE NOT EOF#f%
220    IF BGET#f%=13 THEN lines%=lines%+1:INPUT#f%,q%:qty%=qty%+q%:PTR#f%=PTR#f%+5
230  ENDWHILE
240  CLOSE#f%
250 NEXT
260 PRINT "records ";lines%;", quantity ";qty%;", value ";total
