1 size=1200
10 REM A calculator for text: each expression from DATA is split into tokens,
20 REM turned into reverse Polish by the shunting-yard method, and worked out on a stack
30 DIM tok$(60),out$(60),op$(60),num(60)
40 FOR pass%=1 TO size
50   RESTORE 1000:total=0
60   REPEAT
70     READ e$
80     IF e$<>"end" THEN v=FNevaluate(e$):total=total+v:IF pass%=size THEN PRINT e$;" = ";v
90   UNTIL e$="end"
100 NEXT
110 PRINT "total ";total
120 END
200 DEF FNevaluate(e$)
210 LOCAL i%,n%,c$,t$,o%,s%,k%
220 n%=0:i%=1
230 WHILE i%<=LEN(e$)
240   c$=MID$(e$,i%,1)
250   IF c$>="0" AND c$<="9" OR c$="." THEN t$="":WHILE i%<=LEN(e$) AND INSTR("0123456789.",MID$(e$,i%,1)):t$=t$+MID$(e$,i%,1):i%=i%+1:ENDWHILE:n%=n%+1:tok$(n%)=t$ ELSE IF c$<>" " THEN n%=n%+1:tok$(n%)=c$:i%=i%+1 ELSE i%=i%+1
260 ENDWHILE
270 o%=0:s%=0
280 FOR k%=1 TO n%
290   t$=tok$(k%)
300   IF INSTR("+-*/^()",t$)=0 THEN o%=o%+1:out$(o%)=t$
310   IF t$="(" THEN s%=s%+1:op$(s%)=t$
320   IF t$=")" THEN WHILE op$(s%)<>"(":o%=o%+1:out$(o%)=op$(s%):s%=s%-1:ENDWHILE:s%=s%-1
330   IF INSTR("+-*/^",t$) THEN WHILE FNpops(t$):o%=o%+1:out$(o%)=op$(s%):s%=s%-1:ENDWHILE:s%=s%+1:op$(s%)=t$
340 NEXT
350 WHILE s%>0:o%=o%+1:out$(o%)=op$(s%):s%=s%-1:ENDWHILE
360 s%=0
370 FOR k%=1 TO o%
380   t$=out$(k%)
390   IF INSTR("+-*/^",t$)=0 THEN s%=s%+1:num(s%)=VAL(t$) ELSE s%=s%-1:num(s%)=FNapply(t$,num(s%),num(s%+1))
400 NEXT
410 =num(1)
500 REM whether the operator on top of the stack goes out before t$
510 DEF FNpops(t$)
520 IF s%=0 THEN =FALSE
530 IF op$(s%)="(" THEN =FALSE
540 IF t$="^" THEN =FNrank(op$(s%))>FNrank(t$)
550 =FNrank(op$(s%))>=FNrank(t$)
600 DEF FNrank(o$)=(INSTR("+-*/^",o$)+1) DIV 2
700 DEF FNapply(o$,a,b)
710 IF o$="+" THEN =a+b
720 IF o$="-" THEN =a-b
730 IF o$="*" THEN =a*b
740 IF o$="/" THEN =a/b
750 =a^b
1000 DATA "1+2*3","(1+2)*3","2^3^2","100/(4*(2+3))-1","3.5*(2-0.5)/7"
1010 DATA "((15/(7-(1+1)))*3)-(2+(1+1))","2*3+4*5-6/2","1.5^2+2.5^2","(8-3)*(2+7)/(10-5)"
1020 DATA "9-8-7","2^10/4^3","(1.25+3.75)*(6-2)^2","7*(6*(5*(4*(3*(2*1)))))","end"
