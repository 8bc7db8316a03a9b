; An INT 1Ch hook that counts timer ticks and chains to the vector it
; replaced (stored by the program at 4500h; the count is at 4504h, the hook
; at 4506h).
; nasm -f bin TICK.ASM -o TICK.BIN
bits 16
org 4500h
old:    dd 0
count:  dw 0
hook:   inc word [cs:count]
        jmp far [cs:old]
