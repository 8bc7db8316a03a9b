; CALL &4100, X%, Y% adds Y% to X% through the ParameterBlock at DI: a count
; byte, then per parameter its TypeCode and address. Anything but two
; integers (TypeCode 4) is left alone.
; nasm -f bin PARAMS.ASM -o PARAMS.BIN
bits 16
org 4100h
        cmp byte [di], 2
        jne done
        cmp byte [di+1], 4
        jne done
        cmp byte [di+4], 4
        jne done
        mov si, [di+2]          ; the first variable's four bytes
        mov bx, [di+5]          ; the second's
        mov ax, [bx]
        mov dx, [bx+2]
        add [si], ax
        adc [si+2], dx
done:   ret
