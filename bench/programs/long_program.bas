1 size=400
10 REM A long program: eighty routines over five hundred lines, each called in turn
20 REM for every value; they loop by GOTO and call helpers at the far end
30 acc%=0:calls%=0
40 FOR v%=1 TO size
50   FOR r%=1 TO 80
60     IF r%<=40 THEN ON r% GOSUB 1100,1200,1300,1400,1500,1600,1700,1800,1900,2000,2100,2200,2300,2400,2500,2600,2700,2800,2900,3000,3100,3200,3300,3400,3500,3600,3700,3800,3900,4000,4100,4200,4300,4400,4500,4600,4700,4800,4900,5000
65     IF r%>40 THEN ON r%-40 GOSUB 5100,5200,5300,5400,5500,5600,5700,5800,5900,6000,6100,6200,6300,6400,6500,6600,6700,6800,6900,7000,7100,7200,7300,7400,7500,7600,7700,7800,7900,8000,8100,8200,8300,8400,8500,8600,8700,8800,8900,9000
70     calls%=calls%+1
80   NEXT
90   IF v% MOD (size DIV 5)=0 THEN PRINT "value ";v%;": ";acc%
100 NEXT
110 PRINT calls%;" calls, total ";acc%
120 END
1100 REM routine 1: the greatest common divisor of v+44 and 264
1110 x%=v%+44:y%=264
1120 IF x%=y% THEN 1150
1130 IF x%>y% THEN x%=x%-y% ELSE y%=y%-x%
1140 GOTO 1120
1150 acc%=(acc%+x%) MOD 1000000:RETURN
1200 REM routine 2: the divisors of v+22
1210 m%=v%+22:s%=0
1220 FOR i%=1 TO m%
1230 IF m% MOD i%=0 THEN s%=s%+1
1240 NEXT
1250 GOSUB 20000:RETURN
1300 REM routine 3: Collatz steps from v+53
1310 m%=v%+53:s%=0
1320 IF m%=1 OR s%=200 THEN 1350
1330 IF m% MOD 2 THEN m%=3*m%+1 ELSE m%=m% DIV 2
1340 s%=s%+1:GOTO 1320
1350 GOSUB 20100:RETURN
1400 REM routine 4: is v times 86 the same read backwards?
1410 a$=STR$(v%*86):b$=""
1420 FOR i%=LEN(a$) TO 1 STEP -1:b$=b$+MID$(a$,i%,1):NEXT
1430 IF a$=b$ THEN acc%=(acc%+1000) MOD 1000000
1440 acc%=(acc%+LEN(b$)) MOD 1000000:RETURN
1500 REM routine 5: the first triangular number above v times 9
1510 t%=0:i%=0
1520 REPEAT i%=i%+1:t%=t%+i%:UNTIL t%>v%*9
1530 IF t% MOD 7=0 THEN 20200
1540 acc%=(acc%+i%) MOD 1000000:RETURN
1600 REM routine 6: the digit sum of v% times 12
1610 d%=v%*12:s%=0
1620 s%=s%+d% MOD 10:d%=d% DIV 10
1630 IF d%>0 THEN 1620
1640 acc%=(acc%+s%) MOD 1000000:RETURN
1700 REM routine 7: the greatest common divisor of v+71 and 426
1710 x%=v%+71:y%=426
1720 IF x%=y% THEN 1750
1730 IF x%>y% THEN x%=x%-y% ELSE y%=y%-x%
1740 GOTO 1720
1750 acc%=(acc%+x%) MOD 1000000:RETURN
1800 REM routine 8: the divisors of v+15
1810 m%=v%+15:s%=0
1820 FOR i%=1 TO m%
1830 IF m% MOD i%=0 THEN s%=s%+1
1840 NEXT
1850 GOSUB 20000:RETURN
1900 REM routine 9: Collatz steps from v+49
1910 m%=v%+49:s%=0
1920 IF m%=1 OR s%=200 THEN 1950
1930 IF m% MOD 2 THEN m%=3*m%+1 ELSE m%=m% DIV 2
1940 s%=s%+1:GOTO 1920
1950 GOSUB 20100:RETURN
2000 REM routine 10: is v times 77 the same read backwards?
2010 a$=STR$(v%*77):b$=""
2020 FOR i%=LEN(a$) TO 1 STEP -1:b$=b$+MID$(a$,i%,1):NEXT
2030 IF a$=b$ THEN acc%=(acc%+1000) MOD 1000000
2040 acc%=(acc%+LEN(b$)) MOD 1000000:RETURN
2100 REM routine 11: the first triangular number above v times 10
2110 t%=0:i%=0
2120 REPEAT i%=i%+1:t%=t%+i%:UNTIL t%>v%*10
2130 IF t% MOD 7=0 THEN 20200
2140 acc%=(acc%+i%) MOD 1000000:RETURN
2200 REM routine 12: the digit sum of v% times 67
2210 d%=v%*67:s%=0
2220 s%=s%+d% MOD 10:d%=d% DIV 10
2230 IF d%>0 THEN 2220
2240 acc%=(acc%+s%) MOD 1000000:RETURN
2300 REM routine 13: the greatest common divisor of v+30 and 180
2310 x%=v%+30:y%=180
2320 IF x%=y% THEN 2350
2330 IF x%>y% THEN x%=x%-y% ELSE y%=y%-x%
2340 GOTO 2320
2350 acc%=(acc%+x%) MOD 1000000:RETURN
2400 REM routine 14: the divisors of v+7
2410 m%=v%+7:s%=0
2420 FOR i%=1 TO m%
2430 IF m% MOD i%=0 THEN s%=s%+1
2440 NEXT
2450 GOSUB 20000:RETURN
2500 REM routine 15: Collatz steps from v+14
2510 m%=v%+14:s%=0
2520 IF m%=1 OR s%=200 THEN 2550
2530 IF m% MOD 2 THEN m%=3*m%+1 ELSE m%=m% DIV 2
2540 s%=s%+1:GOTO 2520
2550 GOSUB 20100:RETURN
2600 REM routine 16: is v times 58 the same read backwards?
2610 a$=STR$(v%*58):b$=""
2620 FOR i%=LEN(a$) TO 1 STEP -1:b$=b$+MID$(a$,i%,1):NEXT
2630 IF a$=b$ THEN acc%=(acc%+1000) MOD 1000000
2640 acc%=(acc%+LEN(b$)) MOD 1000000:RETURN
2700 REM routine 17: the first triangular number above v times 56
2710 t%=0:i%=0
2720 REPEAT i%=i%+1:t%=t%+i%:UNTIL t%>v%*56
2730 IF t% MOD 7=0 THEN 20200
2740 acc%=(acc%+i%) MOD 1000000:RETURN
2800 REM routine 18: the digit sum of v% times 11
2810 d%=v%*11:s%=0
2820 s%=s%+d% MOD 10:d%=d% DIV 10
2830 IF d%>0 THEN 2820
2840 acc%=(acc%+s%) MOD 1000000:RETURN
2900 REM routine 19: the greatest common divisor of v+33 and 198
2910 x%=v%+33:y%=198
2920 IF x%=y% THEN 2950
2930 IF x%>y% THEN x%=x%-y% ELSE y%=y%-x%
2940 GOTO 2920
2950 acc%=(acc%+x%) MOD 1000000:RETURN
3000 REM routine 20: the divisors of v+14
3010 m%=v%+14:s%=0
3020 FOR i%=1 TO m%
3030 IF m% MOD i%=0 THEN s%=s%+1
3040 NEXT
3050 GOSUB 20000:RETURN
3100 REM routine 21: Collatz steps from v+73
3110 m%=v%+73:s%=0
3120 IF m%=1 OR s%=200 THEN 3150
3130 IF m% MOD 2 THEN m%=3*m%+1 ELSE m%=m% DIV 2
3140 s%=s%+1:GOTO 3120
3150 GOSUB 20100:RETURN
3200 REM routine 22: is v times 57 the same read backwards?
3210 a$=STR$(v%*57):b$=""
3220 FOR i%=LEN(a$) TO 1 STEP -1:b$=b$+MID$(a$,i%,1):NEXT
3230 IF a$=b$ THEN acc%=(acc%+1000) MOD 1000000
3240 acc%=(acc%+LEN(b$)) MOD 1000000:RETURN
3300 REM routine 23: the first triangular number above v times 10
3310 t%=0:i%=0
3320 REPEAT i%=i%+1:t%=t%+i%:UNTIL t%>v%*10
3330 IF t% MOD 7=0 THEN 20200
3340 acc%=(acc%+i%) MOD 1000000:RETURN
3400 REM routine 24: the digit sum of v% times 75
3410 d%=v%*75:s%=0
3420 s%=s%+d% MOD 10:d%=d% DIV 10
3430 IF d%>0 THEN 3420
3440 acc%=(acc%+s%) MOD 1000000:RETURN
3500 REM routine 25: the greatest common divisor of v+18 and 108
3510 x%=v%+18:y%=108
3520 IF x%=y% THEN 3550
3530 IF x%>y% THEN x%=x%-y% ELSE y%=y%-x%
3540 GOTO 3520
3550 acc%=(acc%+x%) MOD 1000000:RETURN
3600 REM routine 26: the divisors of v+31
3610 m%=v%+31:s%=0
3620 FOR i%=1 TO m%
3630 IF m% MOD i%=0 THEN s%=s%+1
3640 NEXT
3650 GOSUB 20000:RETURN
3700 REM routine 27: Collatz steps from v+83
3710 m%=v%+83:s%=0
3720 IF m%=1 OR s%=200 THEN 3750
3730 IF m% MOD 2 THEN m%=3*m%+1 ELSE m%=m% DIV 2
3740 s%=s%+1:GOTO 3720
3750 GOSUB 20100:RETURN
3800 REM routine 28: is v times 83 the same read backwards?
3810 a$=STR$(v%*83):b$=""
3820 FOR i%=LEN(a$) TO 1 STEP -1:b$=b$+MID$(a$,i%,1):NEXT
3830 IF a$=b$ THEN acc%=(acc%+1000) MOD 1000000
3840 acc%=(acc%+LEN(b$)) MOD 1000000:RETURN
3900 REM routine 29: the first triangular number above v times 77
3910 t%=0:i%=0
3920 REPEAT i%=i%+1:t%=t%+i%:UNTIL t%>v%*77
3930 IF t% MOD 7=0 THEN 20200
3940 acc%=(acc%+i%) MOD 1000000:RETURN
4000 REM routine 30: the digit sum of v% times 10
4010 d%=v%*10:s%=0
4020 s%=s%+d% MOD 10:d%=d% DIV 10
4030 IF d%>0 THEN 4020
4040 acc%=(acc%+s%) MOD 1000000:RETURN
4100 REM routine 31: the greatest common divisor of v+76 and 456
4110 x%=v%+76:y%=456
4120 IF x%=y% THEN 4150
4130 IF x%>y% THEN x%=x%-y% ELSE y%=y%-x%
4140 GOTO 4120
4150 acc%=(acc%+x%) MOD 1000000:RETURN
4200 REM routine 32: the divisors of v+77
4210 m%=v%+77:s%=0
4220 FOR i%=1 TO m%
4230 IF m% MOD i%=0 THEN s%=s%+1
4240 NEXT
4250 GOSUB 20000:RETURN
4300 REM routine 33: Collatz steps from v+53
4310 m%=v%+53:s%=0
4320 IF m%=1 OR s%=200 THEN 4350
4330 IF m% MOD 2 THEN m%=3*m%+1 ELSE m%=m% DIV 2
4340 s%=s%+1:GOTO 4320
4350 GOSUB 20100:RETURN
4400 REM routine 34: is v times 9 the same read backwards?
4410 a$=STR$(v%*9):b$=""
4420 FOR i%=LEN(a$) TO 1 STEP -1:b$=b$+MID$(a$,i%,1):NEXT
4430 IF a$=b$ THEN acc%=(acc%+1000) MOD 1000000
4440 acc%=(acc%+LEN(b$)) MOD 1000000:RETURN
4500 REM routine 35: the first triangular number above v times 31
4510 t%=0:i%=0
4520 REPEAT i%=i%+1:t%=t%+i%:UNTIL t%>v%*31
4530 IF t% MOD 7=0 THEN 20200
4540 acc%=(acc%+i%) MOD 1000000:RETURN
4600 REM routine 36: the digit sum of v% times 8
4610 d%=v%*8:s%=0
4620 s%=s%+d% MOD 10:d%=d% DIV 10
4630 IF d%>0 THEN 4620
4640 acc%=(acc%+s%) MOD 1000000:RETURN
4700 REM routine 37: the greatest common divisor of v+74 and 444
4710 x%=v%+74:y%=444
4720 IF x%=y% THEN 4750
4730 IF x%>y% THEN x%=x%-y% ELSE y%=y%-x%
4740 GOTO 4720
4750 acc%=(acc%+x%) MOD 1000000:RETURN
4800 REM routine 38: the divisors of v+20
4810 m%=v%+20:s%=0
4820 FOR i%=1 TO m%
4830 IF m% MOD i%=0 THEN s%=s%+1
4840 NEXT
4850 GOSUB 20000:RETURN
4900 REM routine 39: Collatz steps from v+40
4910 m%=v%+40:s%=0
4920 IF m%=1 OR s%=200 THEN 4950
4930 IF m% MOD 2 THEN m%=3*m%+1 ELSE m%=m% DIV 2
4940 s%=s%+1:GOTO 4920
4950 GOSUB 20100:RETURN
5000 REM routine 40: is v times 56 the same read backwards?
5010 a$=STR$(v%*56):b$=""
5020 FOR i%=LEN(a$) TO 1 STEP -1:b$=b$+MID$(a$,i%,1):NEXT
5030 IF a$=b$ THEN acc%=(acc%+1000) MOD 1000000
5040 acc%=(acc%+LEN(b$)) MOD 1000000:RETURN
5100 REM routine 41: the first triangular number above v times 21
5110 t%=0:i%=0
5120 REPEAT i%=i%+1:t%=t%+i%:UNTIL t%>v%*21
5130 IF t% MOD 7=0 THEN 20200
5140 acc%=(acc%+i%) MOD 1000000:RETURN
5200 REM routine 42: the digit sum of v% times 72
5210 d%=v%*72:s%=0
5220 s%=s%+d% MOD 10:d%=d% DIV 10
5230 IF d%>0 THEN 5220
5240 acc%=(acc%+s%) MOD 1000000:RETURN
5300 REM routine 43: the greatest common divisor of v+18 and 108
5310 x%=v%+18:y%=108
5320 IF x%=y% THEN 5350
5330 IF x%>y% THEN x%=x%-y% ELSE y%=y%-x%
5340 GOTO 5320
5350 acc%=(acc%+x%) MOD 1000000:RETURN
5400 REM routine 44: the divisors of v+76
5410 m%=v%+76:s%=0
5420 FOR i%=1 TO m%
5430 IF m% MOD i%=0 THEN s%=s%+1
5440 NEXT
5450 GOSUB 20000:RETURN
5500 REM routine 45: Collatz steps from v+42
5510 m%=v%+42:s%=0
5520 IF m%=1 OR s%=200 THEN 5550
5530 IF m% MOD 2 THEN m%=3*m%+1 ELSE m%=m% DIV 2
5540 s%=s%+1:GOTO 5520
5550 GOSUB 20100:RETURN
5600 REM routine 46: is v times 74 the same read backwards?
5610 a$=STR$(v%*74):b$=""
5620 FOR i%=LEN(a$) TO 1 STEP -1:b$=b$+MID$(a$,i%,1):NEXT
5630 IF a$=b$ THEN acc%=(acc%+1000) MOD 1000000
5640 acc%=(acc%+LEN(b$)) MOD 1000000:RETURN
5700 REM routine 47: the first triangular number above v times 90
5710 t%=0:i%=0
5720 REPEAT i%=i%+1:t%=t%+i%:UNTIL t%>v%*90
5730 IF t% MOD 7=0 THEN 20200
5740 acc%=(acc%+i%) MOD 1000000:RETURN
5800 REM routine 48: the digit sum of v% times 26
5810 d%=v%*26:s%=0
5820 s%=s%+d% MOD 10:d%=d% DIV 10
5830 IF d%>0 THEN 5820
5840 acc%=(acc%+s%) MOD 1000000:RETURN
5900 REM routine 49: the greatest common divisor of v+16 and 96
5910 x%=v%+16:y%=96
5920 IF x%=y% THEN 5950
5930 IF x%>y% THEN x%=x%-y% ELSE y%=y%-x%
5940 GOTO 5920
5950 acc%=(acc%+x%) MOD 1000000:RETURN
6000 REM routine 50: the divisors of v+77
6010 m%=v%+77:s%=0
6020 FOR i%=1 TO m%
6030 IF m% MOD i%=0 THEN s%=s%+1
6040 NEXT
6050 GOSUB 20000:RETURN
6100 REM routine 51: Collatz steps from v+76
6110 m%=v%+76:s%=0
6120 IF m%=1 OR s%=200 THEN 6150
6130 IF m% MOD 2 THEN m%=3*m%+1 ELSE m%=m% DIV 2
6140 s%=s%+1:GOTO 6120
6150 GOSUB 20100:RETURN
6200 REM routine 52: is v times 84 the same read backwards?
6210 a$=STR$(v%*84):b$=""
6220 FOR i%=LEN(a$) TO 1 STEP -1:b$=b$+MID$(a$,i%,1):NEXT
6230 IF a$=b$ THEN acc%=(acc%+1000) MOD 1000000
6240 acc%=(acc%+LEN(b$)) MOD 1000000:RETURN
6300 REM routine 53: the first triangular number above v times 27
6310 t%=0:i%=0
6320 REPEAT i%=i%+1:t%=t%+i%:UNTIL t%>v%*27
6330 IF t% MOD 7=0 THEN 20200
6340 acc%=(acc%+i%) MOD 1000000:RETURN
6400 REM routine 54: the digit sum of v% times 50
6410 d%=v%*50:s%=0
6420 s%=s%+d% MOD 10:d%=d% DIV 10
6430 IF d%>0 THEN 6420
6440 acc%=(acc%+s%) MOD 1000000:RETURN
6500 REM routine 55: the greatest common divisor of v+15 and 90
6510 x%=v%+15:y%=90
6520 IF x%=y% THEN 6550
6530 IF x%>y% THEN x%=x%-y% ELSE y%=y%-x%
6540 GOTO 6520
6550 acc%=(acc%+x%) MOD 1000000:RETURN
6600 REM routine 56: the divisors of v+73
6610 m%=v%+73:s%=0
6620 FOR i%=1 TO m%
6630 IF m% MOD i%=0 THEN s%=s%+1
6640 NEXT
6650 GOSUB 20000:RETURN
6700 REM routine 57: Collatz steps from v+94
6710 m%=v%+94:s%=0
6720 IF m%=1 OR s%=200 THEN 6750
6730 IF m% MOD 2 THEN m%=3*m%+1 ELSE m%=m% DIV 2
6740 s%=s%+1:GOTO 6720
6750 GOSUB 20100:RETURN
6800 REM routine 58: is v times 11 the same read backwards?
6810 a$=STR$(v%*11):b$=""
6820 FOR i%=LEN(a$) TO 1 STEP -1:b$=b$+MID$(a$,i%,1):NEXT
6830 IF a$=b$ THEN acc%=(acc%+1000) MOD 1000000
6840 acc%=(acc%+LEN(b$)) MOD 1000000:RETURN
6900 REM routine 59: the first triangular number above v times 75
6910 t%=0:i%=0
6920 REPEAT i%=i%+1:t%=t%+i%:UNTIL t%>v%*75
6930 IF t% MOD 7=0 THEN 20200
6940 acc%=(acc%+i%) MOD 1000000:RETURN
7000 REM routine 60: the digit sum of v% times 10
7010 d%=v%*10:s%=0
7020 s%=s%+d% MOD 10:d%=d% DIV 10
7030 IF d%>0 THEN 7020
7040 acc%=(acc%+s%) MOD 1000000:RETURN
7100 REM routine 61: the greatest common divisor of v+82 and 492
7110 x%=v%+82:y%=492
7120 IF x%=y% THEN 7150
7130 IF x%>y% THEN x%=x%-y% ELSE y%=y%-x%
7140 GOTO 7120
7150 acc%=(acc%+x%) MOD 1000000:RETURN
7200 REM routine 62: the divisors of v+29
7210 m%=v%+29:s%=0
7220 FOR i%=1 TO m%
7230 IF m% MOD i%=0 THEN s%=s%+1
7240 NEXT
7250 GOSUB 20000:RETURN
7300 REM routine 63: Collatz steps from v+66
7310 m%=v%+66:s%=0
7320 IF m%=1 OR s%=200 THEN 7350
7330 IF m% MOD 2 THEN m%=3*m%+1 ELSE m%=m% DIV 2
7340 s%=s%+1:GOTO 7320
7350 GOSUB 20100:RETURN
7400 REM routine 64: is v times 90 the same read backwards?
7410 a$=STR$(v%*90):b$=""
7420 FOR i%=LEN(a$) TO 1 STEP -1:b$=b$+MID$(a$,i%,1):NEXT
7430 IF a$=b$ THEN acc%=(acc%+1000) MOD 1000000
7440 acc%=(acc%+LEN(b$)) MOD 1000000:RETURN
7500 REM routine 65: the first triangular number above v times 71
7510 t%=0:i%=0
7520 REPEAT i%=i%+1:t%=t%+i%:UNTIL t%>v%*71
7530 IF t% MOD 7=0 THEN 20200
7540 acc%=(acc%+i%) MOD 1000000:RETURN
7600 REM routine 66: the digit sum of v% times 57
7610 d%=v%*57:s%=0
7620 s%=s%+d% MOD 10:d%=d% DIV 10
7630 IF d%>0 THEN 7620
7640 acc%=(acc%+s%) MOD 1000000:RETURN
7700 REM routine 67: the greatest common divisor of v+43 and 258
7710 x%=v%+43:y%=258
7720 IF x%=y% THEN 7750
7730 IF x%>y% THEN x%=x%-y% ELSE y%=y%-x%
7740 GOTO 7720
7750 acc%=(acc%+x%) MOD 1000000:RETURN
7800 REM routine 68: the divisors of v+62
7810 m%=v%+62:s%=0
7820 FOR i%=1 TO m%
7830 IF m% MOD i%=0 THEN s%=s%+1
7840 NEXT
7850 GOSUB 20000:RETURN
7900 REM routine 69: Collatz steps from v+77
7910 m%=v%+77:s%=0
7920 IF m%=1 OR s%=200 THEN 7950
7930 IF m% MOD 2 THEN m%=3*m%+1 ELSE m%=m% DIV 2
7940 s%=s%+1:GOTO 7920
7950 GOSUB 20100:RETURN
8000 REM routine 70: is v times 61 the same read backwards?
8010 a$=STR$(v%*61):b$=""
8020 FOR i%=LEN(a$) TO 1 STEP -1:b$=b$+MID$(a$,i%,1):NEXT
8030 IF a$=b$ THEN acc%=(acc%+1000) MOD 1000000
8040 acc%=(acc%+LEN(b$)) MOD 1000000:RETURN
8100 REM routine 71: the first triangular number above v times 49
8110 t%=0:i%=0
8120 REPEAT i%=i%+1:t%=t%+i%:UNTIL t%>v%*49
8130 IF t% MOD 7=0 THEN 20200
8140 acc%=(acc%+i%) MOD 1000000:RETURN
8200 REM routine 72: the digit sum of v% times 41
8210 d%=v%*41:s%=0
8220 s%=s%+d% MOD 10:d%=d% DIV 10
8230 IF d%>0 THEN 8220
8240 acc%=(acc%+s%) MOD 1000000:RETURN
8300 REM routine 73: the greatest common divisor of v+34 and 204
8310 x%=v%+34:y%=204
8320 IF x%=y% THEN 8350
8330 IF x%>y% THEN x%=x%-y% ELSE y%=y%-x%
8340 GOTO 8320
8350 acc%=(acc%+x%) MOD 1000000:RETURN
8400 REM routine 74: the divisors of v+26
8410 m%=v%+26:s%=0
8420 FOR i%=1 TO m%
8430 IF m% MOD i%=0 THEN s%=s%+1
8440 NEXT
8450 GOSUB 20000:RETURN
8500 REM routine 75: Collatz steps from v+92
8510 m%=v%+92:s%=0
8520 IF m%=1 OR s%=200 THEN 8550
8530 IF m% MOD 2 THEN m%=3*m%+1 ELSE m%=m% DIV 2
8540 s%=s%+1:GOTO 8520
8550 GOSUB 20100:RETURN
8600 REM routine 76: is v times 34 the same read backwards?
8610 a$=STR$(v%*34):b$=""
8620 FOR i%=LEN(a$) TO 1 STEP -1:b$=b$+MID$(a$,i%,1):NEXT
8630 IF a$=b$ THEN acc%=(acc%+1000) MOD 1000000
8640 acc%=(acc%+LEN(b$)) MOD 1000000:RETURN
8700 REM routine 77: the first triangular number above v times 13
8710 t%=0:i%=0
8720 REPEAT i%=i%+1:t%=t%+i%:UNTIL t%>v%*13
8730 IF t% MOD 7=0 THEN 20200
8740 acc%=(acc%+i%) MOD 1000000:RETURN
8800 REM routine 78: the digit sum of v% times 76
8810 d%=v%*76:s%=0
8820 s%=s%+d% MOD 10:d%=d% DIV 10
8830 IF d%>0 THEN 8820
8840 acc%=(acc%+s%) MOD 1000000:RETURN
8900 REM routine 79: the greatest common divisor of v+41 and 246
8910 x%=v%+41:y%=246
8920 IF x%=y% THEN 8950
8930 IF x%>y% THEN x%=x%-y% ELSE y%=y%-x%
8940 GOTO 8920
8950 acc%=(acc%+x%) MOD 1000000:RETURN
9000 REM routine 80: the divisors of v+70
9010 m%=v%+70:s%=0
9020 FOR i%=1 TO m%
9030 IF m% MOD i%=0 THEN s%=s%+1
9040 NEXT
9050 GOSUB 20000:RETURN
20000 REM helper: add a count of divisors
20010 acc%=(acc%+s%*3) MOD 1000000
20020 RETURN
20100 REM helper: add a number of steps
20110 acc%=(acc%+s%) MOD 1000000
20120 RETURN
20200 REM helper: a multiple of seven was found
20210 acc%=(acc%+7*i%) MOD 1000000
20220 RETURN
