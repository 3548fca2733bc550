stop
x: y: text 1
	jump x,3
