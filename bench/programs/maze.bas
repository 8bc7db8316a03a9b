1 size=300
10 REM Carves random mazes and finds the shortest way through each
20 w%=15:h%=10:gw%=2*w%:gh%=2*h%
30 DIM g%(gw%,gh%),d%(gw%,gh%),sx%(w%*h%),sy%(w%*h%),qx%(gw%*gh%),qy%(gw%*gh%)
40 DIM dx%(3),dy%(3)
50 dx%(0)=0:dy%(0)=-1:dx%(1)=1:dy%(1)=0:dx%(2)=0:dy%(2)=1:dx%(3)=-1:dy%(3)=0
60 seed%=2024:total%=0
70 FOR maze%=1 TO size
80   PROCcarve
90   steps%=FNsolve
100  total%=total%+steps%
110  IF maze% MOD 25=0 THEN PRINT "maze ";maze%;": ";steps%;" steps"
120 NEXT
130 PROCshow
140 PRINT "total ";total%;" steps"
150 END
200 DEF FNrandom(n%)
210 seed%=(seed%*8121+28411) MOD 134456
220 =seed% MOD n%
300 REM depth first: knock through to a random unvisited neighbour, back up when there is none
310 DEF PROCcarve
320 LOCAL x%,y%,top%,i%,n%,nx%,ny%
330 FOR y%=0 TO gh%:FOR x%=0 TO gw%:g%(x%,y%)=1:NEXT:NEXT
340 top%=1:sx%(1)=1:sy%(1)=1:g%(1,1)=0
350 WHILE top%>0
360   x%=sx%(top%):y%=sy%(top%)
370   n%=0
380   FOR i%=0 TO 3
390     nx%=x%+2*dx%(i%):ny%=y%+2*dy%(i%)
400     IF nx%>0 AND nx%<gw% AND ny%>0 AND ny%<gh% THEN IF g%(nx%,ny%)=1 THEN n%=n%+1
410   NEXT
420   IF n%=0 THEN top%=top%-1 ELSE PROCstep(x%,y%,FNrandom(n%))
430 ENDWHILE
440 ENDPROC
500 DEF PROCstep(x%,y%,k%)
510 LOCAL i%,nx%,ny%,open%
520 FOR i%=0 TO 3
530   nx%=x%+2*dx%(i%):ny%=y%+2*dy%(i%):open%=FALSE
540   IF nx%>0 AND nx%<gw% AND ny%>0 AND ny%<gh% THEN open%=(g%(nx%,ny%)=1)
550   IF open% AND k%=0 THEN g%(x%+dx%(i%),y%+dy%(i%))=0:g%(nx%,ny%)=0:top%=top%+1:sx%(top%)=nx%:sy%(top%)=ny%
560   IF open% THEN k%=k%-1
570 NEXT
580 ENDPROC
600 REM breadth first from the top left corner; the distance to the bottom right
610 DEF FNsolve
620 LOCAL x%,y%,i%,head%,tail%,nx%,ny%
630 FOR y%=0 TO gh%:FOR x%=0 TO gw%:d%(x%,y%)=-1:NEXT:NEXT
640 head%=1:tail%=1:qx%(1)=1:qy%(1)=1:d%(1,1)=0
650 REPEAT
660   x%=qx%(head%):y%=qy%(head%):head%=head%+1
670   FOR i%=0 TO 3
680     nx%=x%+dx%(i%):ny%=y%+dy%(i%)
690     IF g%(nx%,ny%)=0 THEN IF d%(nx%,ny%)<0 THEN d%(nx%,ny%)=d%(x%,y%)+1:tail%=tail%+1:qx%(tail%)=nx%:qy%(tail%)=ny%
700   NEXT
710 UNTIL head%>tail%
720 =d%(gw%-1,gh%-1)
800 REM the last maze, with its shortest way marked o
810 DEF PROCshow
820 LOCAL x%,y%,i%,row$
830 x%=gw%-1:y%=gh%-1
840 REPEAT
850   g%(x%,y%)=2:i%=0
860   WHILE d%(x%+dx%(i%),y%+dy%(i%))<>d%(x%,y%)-1:i%=i%+1:ENDWHILE
870   x%=x%+dx%(i%):y%=y%+dy%(i%)
880 UNTIL d%(x%,y%)=0
890 g%(x%,y%)=2
900 FOR y%=0 TO gh%
910   row$=""
920   FOR x%=0 TO gw%:row$=row$+MID$(".#o",g%(x%,y%)+1,1):NEXT
930   PRINT row$
940 NEXT
950 ENDPROC
