; USR(&4000) is A% + B%: the sum's low word at &0100, BX (the high word) 0.
; nasm -f bin ADD.ASM -o ADD.BIN
bits 16
org 4000h
        add ax, bx
        mov [0100h], ax
        xor bx, bx
        ret
